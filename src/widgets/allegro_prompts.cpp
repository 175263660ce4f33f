#include "widgets/allegro_prompts.h"

#include <allegro.h>

#include <algorithm>
#include <vector>

#include "widgets/pointers.h"

namespace {
// alert() takes nullptr for an absent line or button.
const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }
}  // namespace

int AllegroPrompts::Alert(const std::string& line1, const std::string& line2,
                          const std::string& line3, const std::string& button1,
                          const std::string& button2) {
    return AlertWithKeys(line1, line2, line3, button1, button2, 0, 0);
}

int AllegroPrompts::AlertWithKeys(const std::string& line1, const std::string& line2,
                                  const std::string& line3, const std::string& button1,
                                  const std::string& button2, int c1, int c2) {
    return alert(OrNull(line1), OrNull(line2), OrNull(line3), OrNull(button1), OrNull(button2),
                 c1, c2);
}

int AllegroPrompts::Alert3(const std::string& line1, const std::string& line2, const std::string& line3,
                           const std::string& button1, const std::string& button2, const std::string& button3,
                           int c1, int c2, int c3) {
    return alert3(OrNull(line1), OrNull(line2), OrNull(line3), OrNull(button1), OrNull(button2),
                  OrNull(button3), c1, c2, c3);
}

bool AllegroPrompts::SelectFile(const std::string& message, std::string& path,
                                const std::string& extensions) {
    return SelectFileSized(message, path, extensions, 512);
}

bool AllegroPrompts::SelectFileSized(const std::string& message, std::string& path,
                                     const std::string& extensions, int size) {
    if (size < 2) return false;
    std::vector<char> buffer(static_cast<size_t>(size) * 6 + 1, '\0');  // UTF-8 worst case
    path.copy(buffer.data(), std::min(path.size(), static_cast<size_t>(size - 1)));
    if (!file_select_ex(message.c_str(), buffer.data(), OrNull(extensions), size, 0, 0))
        return false;
    path = buffer.data();
    return true;
}

void AllegroPrompts::BeforeError() { ShowModePointer(); }

AllegroPrompts& ScreenPrompts() {
    static AllegroPrompts prompts;
    return prompts;
}
