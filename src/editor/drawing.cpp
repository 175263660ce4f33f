// Placeholder until the drawing helpers land.
#include "editor/drawing.h"
void DrawBevelBox(BITMAP*, int, int, int, int, bool) {}
void DrawWidgetFrame(BITMAP*, int, int, bool, bool) {}
void DrawDottedRect(BITMAP*, int, int, int, int, int) {}
