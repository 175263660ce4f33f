// Reading an X selection over a connection of the caller's: the conversion
// request, the owner's answer within a time limit, and INCR transfers in
// pieces, never keeping more than the caller allows. The text paste of the
// edit fields and the picture paste both read through it.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

#include "widgets/desktop_clipboard.h"

// A 1x1 window that never maps, for the answers to come to; it hears of
// property changes, which INCR transfers need.
Window MakeSelectionWindow(Display* display);

// `selection` converted to `target` into a property of `window`: Ok with the
// bytes (of any format, as the server holds them), Nothing when the owner
// refused, TimedOut when an answer does not come within kClipboardAnswerMs
// or the whole transfer takes longer than kClipboardTransferMs, TooLarge
// when the owner announces or sends more than `maxBytes`.
ClipboardRead ReadSelection(Display* display, Window window, Atom selection, Atom target,
                            size_t maxBytes);

// The targets the owner of `selection` offers; empty when it offers none or
// does not answer (`timedOut` then set).
std::vector<Atom> ReadSelectionTargets(Display* display, Window window, Atom selection,
                                       bool* timedOut);
