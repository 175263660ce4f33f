// How the editor ends when it is told to from outside: SIGTERM, SIGHUP and
// SIGINT, the window's close button, and the X server going away. Each makes
// the recovery journal durable at once; the first three then let the editor
// shut down in order (every dialog closes, the preferences are saved, the
// library exits before any global is destroyed), a lost display ends the
// process on the spot, since no drawing can be done any more.
#pragma once

// The exit status after a lost X connection.
constexpr int kDisplayLostStatus = 1;
// A shutdown asked for by a signal that has not finished after this many
// seconds (a menu held open, say) ends the process there, journal durable.
constexpr unsigned kEndGraceSeconds = 5;

// Installs the handlers; the signals' after allegro_init, which installs its
// own. The close button needs the graphics mode set.
void InstallEndHandlers();
void InstallCloseButtonHandler();
