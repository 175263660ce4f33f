// The program told to end from outside the interface: a signal (SIGTERM,
// SIGHUP, SIGINT) or the window's close button. Every dialog then closes as
// if Escape had been pressed, the main screen with them, and the editor
// shuts down as after Exit; the recovery journal was made durable first by
// whoever asked.
#pragma once

// Asks for the end, with the exit status the program is to return. Safe to
// call from a signal handler or another thread; a second request keeps the
// status of the first.
void RequestEnd(int status);
bool EndRequested();
int EndStatus();  // 0 while no end was asked for
// Back to running (tests).
void ClearEndRequest();
