// What every fuzz target shares: a headless library, a private working
// directory, prompts that record the last error instead of asking, and the
// files a target writes its input into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Starts the library without a screen (once) and makes a fresh temporary
// directory the current one.
void Init();

// The second line of the last error box since the last Reset ("" for none).
const std::string& LastError();
void ResetPrompts();

void WriteFile(const std::string& path, std::string_view bytes);
// The whole file ("" when it cannot be read).
std::string ReadFile(const std::string& path);

// An input of the driver target: the driver file, then the separator, the
// first ROM file, the separator and the second ROM file. Missing parts are
// empty.
constexpr std::string_view kSeparator{"\n%%ROM%%\n"};
struct DriverInput {
    std::string_view driver, rom1, rom2;
};
DriverInput SplitDriverInput(const uint8_t* data, size_t size);

// Fails the run (abort, which libFuzzer reports with the input) when a
// property does not hold.
[[noreturn]] void Violated(const char* what);
inline void Check(bool ok, const char* what) {
    if (!ok) Violated(what);
}

}  // namespace fuzz
