/*
 * Routes clipboard offers and reads to installed hooks or to the X server. Offers go to the single
 * ClipboardOwner and its thread, while each read uses a connection of its own. Without hooks, both
 * need StartDesktopClipboard to have succeeded first.
 */
#include "widgets/desktop_clipboard.h"

#include <algorithm>

#include "widgets/clipboard_owner.h"
#include "widgets/x_selection.h"

namespace {

// Built on first use; its destructor calls Stop, which joins a thread still running at exit.
ClipboardOwner& Owner() {
    static ClipboardOwner owner;
    return owner;
}

ClipboardOfferHook g_offerHook;
ClipboardReadHook g_readHook;

ClipboardRead ReadOverX(Display* display, const std::vector<std::string>& targets, size_t maxBytes) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window owner = XGetSelectionOwner(display, clipboard);
    if (owner == None) return {};
    // Window ids are server-wide, so one from the owner's connection can be compared here.
    if (owner == Owner().window()) return {ClipboardReadStatus::Ours, {}};
    const Window window = MakeSelectionWindow(display);
    bool timedOut = false;
    const std::vector<Atom> offered = ReadSelectionTargets(display, window, clipboard, &timedOut);
    ClipboardRead read;
    if (timedOut) read.status = ClipboardReadStatus::TimedOut;
    for (const std::string& target : targets) {
        if (timedOut) break;
        const Atom atom = XInternAtom(display, target.c_str(), False);
        if (std::find(offered.begin(), offered.end(), atom) == offered.end()) continue;
        // The caller's order decides, and the first match is final: for A, B with only B offered,
        // B is read, and its failure is returned without trying later targets.
        read = ReadSelection(display, window, clipboard, atom, maxBytes);
        break;
    }
    XDestroyWindow(display, window);
    return read;
}

}  // namespace

bool StartDesktopClipboard() { return Owner().Start(); }

void StopDesktopClipboard() { Owner().Stop(); }

bool OfferToClipboard(ClipboardData data) {
    if (g_offerHook) return g_offerHook(data);
    return Owner().Offer(std::move(data));
}

ClipboardRead ReadFromClipboard(const std::vector<std::string>& targets, size_t maxBytes) {
    if (g_readHook) return g_readHook(targets, maxBytes);
    if (!Owner().Running()) return {};
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    ClipboardRead read = ReadOverX(display, targets, maxBytes);
    XCloseDisplay(display);
    return read;
}

void SetClipboardHooks(ClipboardOfferHook offer, ClipboardReadHook read) {
    g_offerHook = std::move(offer);
    g_readHook = std::move(read);
}
