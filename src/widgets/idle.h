// Dialogs that wait for input without spinning. Allegro's dialog manager
// polls the mouse and keyboard in a loop and sends MSG_IDLE to every object
// whenever nothing happened; without a pause there, an idle editor keeps a
// whole core busy. Every dialog of the program therefore holds a yield
// object (the kit's dialog frame yields as well, which covers alert() and the
// file selector, whose dialogs the library builds itself).
#pragma once

#include <allegro.h>

// What one idle turn gives back to the system, in milliseconds: long enough
// for an idle editor to stay far below 2 % of a core, short enough that
// nobody notices the pointer or a key waiting for it.
constexpr int kIdleRestMs = 10;

// Gives the time of one idle turn back to the system.
void RestWhenIdle();

// One idle turn of a dialog: D_CLOSE once the program has been told to end
// (RequestEnd), so every open dialog closes as if Escape had been pressed;
// otherwise RestWhenIdle and D_O_K.
int IdleTurn();

// An invisible dialog object that takes an IdleTurn on MSG_IDLE.
int YieldProc(int msg, DIALOG* d, int c);

// The dialog entry of a YieldProc, for any dialog array.
inline DIALOG YieldObject() {
    return DIALOG{YieldProc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
}
