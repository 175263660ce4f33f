// Drawing routines shared by every dialog: bevelled boxes, widget frames and
// dotted rectangles. Coordinates are relative to the bitmap drawn on.
#pragma once

#include <allegro.h>

// One-pixel bevelled outline of (x, y, w, h): raised has the light edge (4)
// top and left and the dark edge (5) bottom and right; sunken the reverse.
void DrawBevelBox(BITMAP* bmp, int x, int y, int w, int h, bool raised);

// Frame of the program's own widgets over a w x h bitmap.
void DrawWidgetFrame(BITMAP* bmp, int w, int h, bool pressed, bool focused);

// Dotted rectangle between the corners (x1, y1) and (x2, y2), inclusive.
void DrawDottedRect(BITMAP* bmp, int x1, int y1, int x2, int y2, int color);
