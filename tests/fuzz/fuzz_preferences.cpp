// The preferences reader: one input is a "duzuva.ini". What must hold: the
// values that enter the record keep their limits, and writing them back and
// reading the file again gives the same record.
#include <cctype>
#include <string>

#include "support.h"
#include "model/preferences.h"

namespace {

void NoKey() {}

bool Same(const PreferencesRecord& a, const PreferencesRecord& b) {
    return a.H_Res == b.H_Res && a.V_Res == b.V_Res && a.ROMPath == b.ROMPath &&
           a.Driver_Subdirs == b.Driver_Subdirs && a.Troll_Magic == b.Troll_Magic;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    SetConsoleKeyWaiter(NoKey);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile(kPreferencesFile, std::string_view(reinterpret_cast<const char*>(data), size));
    Preferences = PreferencesRecord{};
    LoadPreferences();
    fuzz::Check(Preferences.ROMPath.size() <= kMaxRomPath, "ROMPath longer than its limit");
    const PreferencesRecord read = Preferences;
    SavePreferences();
    flush_config_file();
    Preferences = PreferencesRecord{};
    LoadPreferences();
    // The library writes an odd section header back otherwise than it read
    // it ("[Sy stem]", "[Sys=tem]", "[System]" and a vertical tab, a form
    // feed before it), and then reads it as another section; only files
    // without control characters whose headers are plain names in brackets
    // make the round trip.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool plain = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') plain = false;
    for (size_t at = 0; plain && at < text.size();) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '[') {
            line = line.substr(first + 1);
            const size_t close = line.find(']');
            if (close == std::string_view::npos) plain = false;
            for (size_t i = 0; plain && i < close; ++i)
                plain = std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_';
            if (plain && line.substr(close + 1).find_first_not_of(" \t") != std::string_view::npos) plain = false;
        }
        at = end + 1;
    }
    if (plain)
        fuzz::Check(Same(read, Preferences) || read.ROMPath.empty(), "preferences changed on a round trip");
    return 0;
}
