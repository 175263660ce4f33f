/*
 * Draws bevels, frames and dotted outlines straight onto a given bitmap, using fixed palette
 * entries for the edges. A bevel is two light and two dark lines that share corners, and Row and
 * Column skip empty ranges so that tiny boxes stay within their bounds. Nothing is stored between
 * calls.
 */
#include "widgets/drawing.h"

#include <utility>

namespace {

constexpr int kOutline = 1;
constexpr int kFace = 3;
constexpr int kLightEdge = 4;
constexpr int kDarkEdge = 5;

// Allegro's hline/vline draw a reversed range as well; an edge whose range is
// empty (a box one pixel wide or high) must draw nothing, or it would spill
// outside the box.
void Row(BITMAP* bmp, int x1, int x2, int y, int color) {
    if (x1 <= x2) hline(bmp, x1, y, x2, color);
}

void Column(BITMAP* bmp, int x, int y1, int y2, int color) {
    if (y1 <= y2) vline(bmp, x, y1, y2, color);
}

}  // namespace

void DrawBevelBox(BITMAP* bmp, int x, int y, int w, int h, bool raised) {
    if (!bmp || w <= 0 || h <= 0) return;
    const int topLeft = raised ? kLightEdge : kDarkEdge;
    const int bottomRight = raised ? kDarkEdge : kLightEdge;
    Row(bmp, x, x + w - 1, y, topLeft);
    Column(bmp, x, y, y + h - 1, topLeft);
    // The second pair starts one pixel in, so the top right and bottom left corners keep the first
    // colour. In a box one pixel wide this row is empty.
    Row(bmp, x + 1, x + w - 1, y + h - 1, bottomRight);
    Column(bmp, x + w - 1, y + 1, y + h - 1, bottomRight);
}

void DrawWidgetFrame(BITMAP* bmp, int w, int h, bool pressed, bool focused) {
    if (!bmp || w <= 0 || h <= 0) return;
    rect(bmp, 0, 0, w - 1, h - 1, kOutline);
    const int topLeft = pressed ? kDarkEdge : kLightEdge;
    const int bottomRight = pressed ? kLightEdge : kDarkEdge;
    Row(bmp, 1, w - 2, 1, topLeft);
    Column(bmp, 1, 1, h - 2, topLeft);
    Row(bmp, 2, w - 2, h - 2, bottomRight);
    Column(bmp, w - 2, 2, h - 2, bottomRight);
    if (!focused) return;
    // Focus replaces the solid outline: it is first painted over in the face colour, then every
    // second pixel is set again. The bevel inside is untouched.
    rect(bmp, 0, 0, w - 1, h - 1, kFace);
    for (int x = 0; x < w; x += 2) {
        putpixel(bmp, x, 0, kOutline);
        putpixel(bmp, x, h - 1, kOutline);
    }
    for (int y = 0; y < h; y += 2) {
        putpixel(bmp, 0, y, kOutline);
        putpixel(bmp, w - 1, y, kOutline);
    }
}

void DrawDottedRect(BITMAP* bmp, int x1, int y1, int x2, int y2, int color) {
    if (!bmp) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int x = x1; x <= x2; x += 2) putpixel(bmp, x, y1, color);
    // The bottom and right sides start one pixel later than their opposites: from x 0 to 5, the
    // top has dots at 0, 2 and 4, the bottom at 1, 3 and 5.
    for (int x = x1 + 1; x <= x2; x += 2) putpixel(bmp, x, y2, color);
    for (int y = y1; y <= y2; y += 2) putpixel(bmp, x1, y, color);
    for (int y = y1 + 1; y <= y2; y += 2) putpixel(bmp, x2, y, color);
}
