/*
 * Fetches text for pasting, over an X connection opened and closed within each read, and reduces
 * such text to one printable line. ReadClipboardText uses the installed source if there is one,
 * else the X server. It returns the bytes as received, so the caller applies FlattenPastedText
 * itself.
 */
#include "widgets/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "widgets/x_selection.h"

namespace {

std::function<std::string()> g_source;

// Far beyond what a field holds.
constexpr size_t kMaxText = 256 * 1024;

std::string ReadFromX() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    const Window window = MakeSelectionWindow(display);
    const Atom selections[] = {XInternAtom(display, "CLIPBOARD", False), XA_PRIMARY};
    const Atom targets[] = {XInternAtom(display, "UTF8_STRING", False), XA_STRING};
    std::string text;
    bool found = false;
    for (Atom selection : selections) {
        if (XGetSelectionOwner(display, selection) == None) continue;
        for (Atom target : targets) {
            // A read that ends in anything but Ok moves on to the next target, then the next
            // selection; an Ok read of empty text ends the search.
            const ClipboardRead read = ReadSelection(display, window, selection, target, kMaxText);
            if ((found = read.status == ClipboardReadStatus::Ok)) {
                text.assign(read.data.bytes.begin(), read.data.bytes.end());
                break;
            }
        }
        if (found) break;
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return found ? text : std::string();
}

}  // namespace

std::string ReadClipboardText() { return g_source ? g_source() : ReadFromX(); }

void SetClipboardSource(std::function<std::string()> source) { g_source = std::move(source); }

std::string FlattenPastedText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only the CR of a pair is skipped, its LF giving the blank: "a\r\nb" becomes "a b", as
        // does "a\rb".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (c >= 32 && c < 127)
            out += static_cast<char>(c);
    }
    return out;
}
