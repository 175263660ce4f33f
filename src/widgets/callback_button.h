// The program's dialog button: a kit button whose press calls a callback.
#pragma once

#include <allegro.h>

// The callback receives the button's dialog entry and returns dialog flags.
using ButtonCallback = int (*)(DIALOG* button);

// Dialog entry: dp = label, dp2 = ButtonCallback (or nullptr), flags D_EXIT.
// A press returns the callback's result (D_REDRAW without a callback), so the
// dialog closes only when the callback returns D_CLOSE.
int CallbackButton(int msg, DIALOG* d, int c);

// Stores a callback in a dialog entry's dp2.
inline void* ButtonCallbackData(ButtonCallback callback) {
    return reinterpret_cast<void*>(callback);
}
