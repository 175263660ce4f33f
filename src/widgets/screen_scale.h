// The interface drawn at its own size and shown a whole number of times
// larger. At a scale above 1 everything draws into a logical memory screen
// (it is `screen` and gui_get_screen(), SCREEN_W and SCREEN_H are its size,
// the mouse reports logical positions and the library draws its pointer
// into it); whatever
// changed there is enlarged with nearest-neighbour pixels into the window
// whenever the dialog manager polls the mouse, or when PresentScreen is
// called. At scale 1 the program draws to the window itself, as ever.
#pragma once

#include <allegro.h>

#include "model/preferences.h"

constexpr int kMaxScale = kMaxPreferredScale;

// Room a desktop keeps for the window's frame, title bar and panels.
constexpr int kFrameRoomX = 32;
constexpr int kFrameRoomY = 80;

// The largest scale from 1 to kMaxScale at which a window of w by h times
// the scale, with its frame, fits a desktop of the given size; 1 when even
// that does not fit or the desktop size is unknown (0 or less).
int ChooseScale(int desktopW, int desktopH, int w, int h);

// The scale a preference asks for: 1 to kMaxScale as it is, anything else
// chosen for the desktop.
int ResolveScale(int preference, int desktopW, int desktopH, int w, int h);

// A window coordinate as a logical one: rounded down to the logical pixel it
// falls in and kept within 0 to size - 1.
int WindowToLogical(int pos, int scale, int size);

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The smallest rectangle that holds every pixel in which `now` differs from
// `shown` (both 8-bit bitmaps of one size); false when they are the same.
bool FindChangedRect(BITMAP* now, BITMAP* shown, ScreenRect& r);

// Enlarges the rectangle r of `src` into `dst` at (r.x * scale, r.y * scale),
// each pixel becoming a block of scale by scale; dst must be large enough.
void ScaleUp(BITMAP* src, BITMAP* dst, int scale, const ScreenRect& r);

// Opens a window of w * scale by h * scale and, above scale 1, the logical
// screen of w by h behind it. False when the window cannot be opened; the
// library then has no graphics mode.
bool SetScaledMode(int w, int h, int scale);

// Ends the scaled presentation before the graphics mode goes: the library's
// own screen, mouse and sizes are what they were.
void LeaveScaledMode();

// The scale in force (1 when the window is the screen itself).
int ScreenScale();

// Shows what changed on the logical screen now.
void PresentScreen();
