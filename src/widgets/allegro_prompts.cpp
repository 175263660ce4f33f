#include "widgets/allegro_prompts.h"

#include <allegro.h>

#include <algorithm>
#include <vector>

#include "widgets/pointers.h"

namespace {
// alert() takes nullptr for an absent line or button.
const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// A question waits for the user: while it is up, a busy pointer of the work
// that asks it gives way to the drawing mode's, and comes back after.
class PointerWhileAsking {
public:
    PointerWhileAsking() : busy_(CurrentPointer() == PointerKind::Busy) {
        if (busy_) ShowModePointer();
    }
    ~PointerWhileAsking() {
        if (busy_) ShowBusyPointer();
    }
    PointerWhileAsking(const PointerWhileAsking&) = delete;
    PointerWhileAsking& operator=(const PointerWhileAsking&) = delete;

private:
    bool busy_;
};

// Room a line of an alert has: the screen less the box's frame and margins.
int LineRoom() { return SCREEN_W - 24; }

bool FitsAlert(const std::string& line) { return line.empty() || text_length(font, line.c_str()) <= LineRoom(); }

// A line cut into pieces that fit, after a blank, ',', ';' or '/' where one
// falls within the piece, else wherever the room ends.
void WrapInto(const std::string& line, std::vector<std::string>& out) {
    std::string rest = line;
    while (!rest.empty()) {
        size_t n = rest.size();
        while (n > 1 && text_length(font, rest.substr(0, n).c_str()) > LineRoom()) --n;
        if (n < rest.size()) {
            const size_t at = rest.find_last_of(" ,;/", n - 1);
            if (at != std::string::npos && at > n / 2) n = at + 1;
        }
        out.push_back(rest.substr(0, n));
        rest.erase(0, n);
        while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    }
}

// An alert whose lines are too wide for the screen: the same box, with the
// long lines wrapped over as many lines as the screen holds.
int WrappedAlert(const std::vector<std::string>& given, const std::string& button1, const std::string& button2,
                 int c1, int c2) {
    std::vector<std::string> lines;
    for (const std::string& line : given)
        if (!line.empty()) WrapInto(line, lines);
    const int th = text_height(font) + 2;
    const int most = std::max(1, (SCREEN_H - 48) / th);
    if (static_cast<int>(lines.size()) > most) lines.resize(static_cast<size_t>(most));
    int w = 0;
    for (const std::string& line : lines) w = std::max(w, text_length(font, line.c_str()));
    w = std::min(SCREEN_W, std::max(w, 160) + 16);
    const int h = 16 + th * static_cast<int>(lines.size()) + 24;
    std::vector<DIALOG> d;
    d.push_back(DIALOG{gui_shadow_box_proc, 0, 0, w, h, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr});
    for (size_t i = 0; i < lines.size(); ++i)
        d.push_back(DIALOG{gui_ctext_proc, w / 2, 8 + th * static_cast<int>(i), 1, 1, 1, 3, 0, 0, 0, 0,
                           const_cast<char*>(lines[i].c_str()), nullptr, nullptr});
    const int bw = 80, by = h - 22;
    const bool two = !button2.empty();
    const int first = static_cast<int>(d.size());
    d.push_back(DIALOG{gui_button_proc, two ? w / 2 - bw - 4 : (w - bw) / 2, by, bw, 16, 1, 3, c1, D_EXIT, 0, 0,
                       const_cast<char*>(button1.c_str()), nullptr, nullptr});
    if (two)
        d.push_back(DIALOG{gui_button_proc, w / 2 + 4, by, bw, 16, 1, 3, c2, D_EXIT, 0, 0,
                           const_cast<char*>(button2.c_str()), nullptr, nullptr});
    d.push_back(DIALOG{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr});
    centre_dialog(d.data());
    set_dialog_color(d.data(), gui_fg_color, gui_bg_color);
    // As alert() does, the screen under the box comes back when it closes.
    const int chosen = popup_dialog(d.data(), first);
    return two && chosen == first + 1 ? 2 : 1;
}
}  // namespace

int AllegroPrompts::Alert(const std::string& line1, const std::string& line2,
                          const std::string& line3, const std::string& button1,
                          const std::string& button2) {
    // Key codes of 0 give the buttons no shortcut.
    return AlertWithKeys(line1, line2, line3, button1, button2, 0, 0);
}

int AllegroPrompts::AlertWithKeys(const std::string& line1, const std::string& line2,
                                  const std::string& line3, const std::string& button1,
                                  const std::string& button2, int c1, int c2) {
    const PointerWhileAsking pointer;
    if (!FitsAlert(line1) || !FitsAlert(line2) || !FitsAlert(line3))
        return WrappedAlert({line1, line2, line3}, button1, button2, c1, c2);
    return alert(OrNull(line1), OrNull(line2), OrNull(line3), OrNull(button1), OrNull(button2),
                 c1, c2);
}

int AllegroPrompts::Alert3(const std::string& line1, const std::string& line2, const std::string& line3,
                           const std::string& button1, const std::string& button2, const std::string& button3,
                           int c1, int c2, int c3) {
    const PointerWhileAsking pointer;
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
    // The zero fill also ends the copied path, since string::copy writes no terminator. A size of
    // 512 gives 3073 bytes.
    std::vector<char> buffer(static_cast<size_t>(size) * 6 + 1, '\0');  // UTF-8 worst case
    // A start path that is too long is cut: with size 512, its first 511 bytes are kept.
    path.copy(buffer.data(), std::min(path.size(), static_cast<size_t>(size - 1)));
    if (!file_select_ex(message.c_str(), buffer.data(), OrNull(extensions), size, 0, 0))
        return false;
    // Set only after a choice, so path is unchanged when the user cancels.
    path = buffer.data();
    return true;
}

void AllegroPrompts::BeforeError() { ShowModePointer(); }

AllegroPrompts& ScreenPrompts() {
    static AllegroPrompts prompts;
    return prompts;
}
