#include "widgets/x_selection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <climits>

namespace {

using Clock = std::chrono::steady_clock;

// The answers come into this property of the reader's window.
Atom ReplyProperty(Display* display) { return XInternAtom(display, "DUZUVA_SELECTION", False); }

int MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}

// Waits for the event that `match` accepts among the window's events; false
// when the deadline passes first.
template <typename Match>
bool WaitForEvent(Display* display, Window window, int type, Clock::time_point deadline, XEvent& event,
                  Match match) {
    for (;;) {
        while (XCheckTypedWindowEvent(display, window, type, &event))
            if (match(event)) return true;
        const int ms = MsUntil(deadline);
        if (ms == 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, std::min(ms, 50));
    }
}

// The whole of one property, deleted as it is read; false when it is
// missing or longer than `maxBytes`.
struct Property {
    Atom type = None;
    int format = 0;
    std::vector<uint8_t> bytes;  // format 8
    std::vector<long> items;     // format 32, as Xlib hands them out
    size_t size = 0;             // in the server's bytes
};

struct PropertyHead {
    Atom type = None;
    int format = 0;
    size_t size = 0;          // in the server's bytes
    unsigned long first = 0;  // the first value of a 32-bit property
};

// A look at a property that leaves it in place; false when it is missing.
bool Peek(Display* display, Window window, Atom property, PropertyHead& head) {
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &head.type,
                           &head.format, &count, &after, &data) != Success)
        return false;
    if (data && head.format == 32 && count >= 1) head.first = *reinterpret_cast<const unsigned long*>(data);
    head.size = count * static_cast<size_t>(head.format / 8) + after;
    if (data) XFree(data);
    return head.type != None;
}

bool TakeProperty(Display* display, Window window, Atom property, size_t maxBytes, Property& out) {
    PropertyHead head;
    if (!Peek(display, window, property, head)) return false;
    if (head.size > maxBytes) {
        XDeleteProperty(display, window, property);
        out.size = head.size;
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const long longs = static_cast<long>((head.size + 3) / 4);
    if (XGetWindowProperty(display, window, property, 0, longs, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    out.type = type;
    out.format = format;
    out.bytes.clear();
    out.items.clear();
    if (data && format == 8) out.bytes.assign(data, data + count);
    if (data && format == 16) {
        const auto* shorts = reinterpret_cast<const short*>(data);
        out.items.assign(shorts, shorts + count);
    }
    if (data && format == 32) {
        const auto* values = reinterpret_cast<const long*>(data);
        out.items.assign(values, values + count);
    }
    out.size = format == 8 ? count : count * static_cast<size_t>(format / 8);
    if (data) XFree(data);
    return true;
}

// The pieces of an INCR transfer, each announced by a new value of the
// property, until the empty one.
ClipboardRead TakeIncrPieces(Display* display, Window window, Atom property, size_t maxBytes,
                             Clock::time_point transferEnd, ClipboardRead read) {
    // The announcement's own change notice is still queued; deleting the
    // INCR property then asks for the first piece.
    XEvent stale;
    while (XCheckTypedWindowEvent(display, window, PropertyNotify, &stale)) {
    }
    XDeleteProperty(display, window, property);
    XFlush(display);
    for (;;) {
        const auto answerEnd =
            std::min(transferEnd, Clock::now() + std::chrono::milliseconds(kClipboardAnswerMs));
        XEvent event;
        const bool arrived =
            WaitForEvent(display, window, PropertyNotify, answerEnd, event,
                         [&](const XEvent& e) {
                             return e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                         });
        if (!arrived) return {ClipboardReadStatus::TimedOut, {}};
        Property piece;
        const size_t room = maxBytes - read.data.bytes.size();
        if (!TakeProperty(display, window, property, room, piece)) {
            if (piece.size > room) return {ClipboardReadStatus::TooLarge, {}};
            continue;  // a notice of a value already taken
        }
        XFlush(display);
        if (piece.size == 0) return read;
        if (piece.format != 8) return {ClipboardReadStatus::Nothing, {}};
        read.data.bytes.insert(read.data.bytes.end(), piece.bytes.begin(), piece.bytes.end());
    }
}

// Asks for the conversion and takes what the property then holds.
bool Convert(Display* display, Window window, Atom selection, Atom target, Clock::time_point end,
             bool* timedOut) {
    const Atom property = ReplyProperty(display);
    XDeleteProperty(display, window, property);
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XFlush(display);
    XEvent event;
    const auto answerEnd = std::min(end, Clock::now() + std::chrono::milliseconds(kClipboardAnswerMs));
    const bool answered = WaitForEvent(display, window, SelectionNotify, answerEnd, event,
                                       [&](const XEvent& e) {
                                           return e.xselection.selection == selection &&
                                                  e.xselection.target == target;
                                       });
    if (timedOut) *timedOut = !answered;
    return answered && event.xselection.property != None;
}

}  // namespace

Window MakeSelectionWindow(Display* display) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    return window;
}

ClipboardRead ReadSelection(Display* display, Window window, Atom selection, Atom target,
                            size_t maxBytes) {
    const auto transferEnd = Clock::now() + std::chrono::milliseconds(kClipboardTransferMs);
    bool timedOut = false;
    if (!Convert(display, window, selection, target, transferEnd, &timedOut))
        return {timedOut ? ClipboardReadStatus::TimedOut : ClipboardReadStatus::Nothing, {}};
    const Atom property = ReplyProperty(display);
    const Atom incr = XInternAtom(display, "INCR", False);
    Property first;
    ClipboardRead read{ClipboardReadStatus::Ok, {}};
    char* name = XGetAtomName(display, target);
    if (name) {
        read.data.target = name;
        XFree(name);
    }
    // An INCR announcement is looked at and left in place: deleting it is
    // what starts the transfer.
    PropertyHead head;
    if (!Peek(display, window, property, head)) return {ClipboardReadStatus::Nothing, {}};
    if (head.type == incr) {
        // The announced size is a lower bound of what comes.
        const size_t announced = head.format == 32 ? static_cast<size_t>(head.first & 0xffffffffu) : 0;
        if (announced > maxBytes) {
            XDeleteProperty(display, window, property);
            return {ClipboardReadStatus::TooLarge, {}};
        }
        // Room for what is announced, up to a size that a false claim
        // cannot make costly; the pieces are checked against the limit.
        read.data.bytes.reserve(std::min(announced, kClipboardChunk * 256));
        return TakeIncrPieces(display, window, property, maxBytes, transferEnd, std::move(read));
    }
    if (!TakeProperty(display, window, property, maxBytes, first))
        return {first.size > maxBytes ? ClipboardReadStatus::TooLarge : ClipboardReadStatus::Nothing, {}};
    if (first.format == 8) {
        read.data.bytes = std::move(first.bytes);
    } else {
        // Lists of atoms and numbers: 32 bits each, as the server keeps them.
        for (long v : first.items)
            for (int b = 0; b < first.format / 8; ++b)
                read.data.bytes.push_back(static_cast<uint8_t>(static_cast<unsigned long>(v) >> (8 * b)));
    }
    return read;
}

std::vector<Atom> ReadSelectionTargets(Display* display, Window window, Atom selection,
                                       bool* timedOut) {
    *timedOut = false;
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const ClipboardRead read = ReadSelection(display, window, selection, targets, 64 * 1024);
    if (read.status == ClipboardReadStatus::TimedOut) *timedOut = true;
    std::vector<Atom> atoms;
    if (read.status != ClipboardReadStatus::Ok) return atoms;
    const std::vector<uint8_t>& b = read.data.bytes;
    for (size_t i = 0; i + 4 <= b.size(); i += 4)
        atoms.push_back(static_cast<Atom>(uint32_t{b[i]} | uint32_t{b[i + 1]} << 8 |
                                          uint32_t{b[i + 2]} << 16 | uint32_t{b[i + 3]} << 24));
    return atoms;
}
