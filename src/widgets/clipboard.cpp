/*
 * Fetches text for pasting, from a source function when one is set and otherwise from the X
 * server, over a connection opened and closed within the call. ReadFromX goes through the
 * selections that have an owner, and for each format Convert sends a request, waits for the answer
 * and reads it from a window property; the first success ends the search. The text is returned
 * raw, and FlattenPastedText is a separate step for the caller.
 */
#include "widgets/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <climits>
#include <thread>

namespace {

std::function<std::string()> g_source;

// Waits for the owner's answer to one conversion request; false when it
// does not come in time.
bool WaitForSelection(Display* display, Window window, XEvent& event) {
    using Clock = std::chrono::steady_clock;
    // A steady clock keeps this wait at about 400 ms even when the system time is changed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(400);
    while (Clock::now() < deadline) {
        if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// One selection in one format; false when the owner has none to give.
bool Convert(Display* display, Window window, Atom selection, Atom target, std::string& text) {
    const Atom property = XInternAtom(display, "DUZUVA_PASTE", False);
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XFlush(display);
    XEvent event;
    if (!WaitForSelection(display, window, event)) return false;
    // None means that the owner refused this format; ReadFromX then goes on to the next one.
    if (event.xselection.property == None) return false;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const long kMaxLongs = 1 << 16;  // 256 KiB: far beyond what a field holds
    if (XGetWindowProperty(display, window, property, 0, kMaxLongs, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    bool ok = false;
    // An INCR answer announces a transfer in pieces, only used for texts far
    // longer than any field; it is refused.
    if (data && format == 8 && type != XInternAtom(display, "INCR", False)) {
        // In format 8 the count is in bytes. Passing it keeps the text whole even if it holds a
        // zero byte.
        text.assign(reinterpret_cast<const char*>(data), count);
        ok = true;
    }
    if (data) XFree(data);
    return ok;
}

std::string ReadFromX() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    // The window is never mapped. It is there to receive the answer and to carry the property.
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom selections[] = {XInternAtom(display, "CLIPBOARD", False), XA_PRIMARY};
    const Atom targets[] = {XInternAtom(display, "UTF8_STRING", False), XA_STRING};
    std::string text;
    bool found = false;
    for (Atom selection : selections) {
        if (XGetSelectionOwner(display, selection) == None) continue;
        for (Atom target : targets)
            if ((found = Convert(display, window, selection, target, text))) break;
        if (found) break;
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return found ? text : std::string();
}

}  // namespace

// A source set to nullptr is an empty function and tests false, which leads back to the X server.
std::string ReadClipboardText() { return g_source ? g_source() : ReadFromX(); }

void SetClipboardSource(std::function<std::string()> source) { g_source = std::move(source); }

std::string FlattenPastedText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The CR of a pair is skipped and its LF gives the blank, so "a\r\nb" becomes "a b"; two
        // LFs give two blanks.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (c >= 32 && c < 127)
            out += static_cast<char>(c);
    }
    return out;
}
