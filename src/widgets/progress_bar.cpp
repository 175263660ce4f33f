// The progress bar: a sunken box filled from the left in proportion of done
// to total, with the percentage written in the middle.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"

void DrawProgressBar(BITMAP* bmp, int x, int y, int w, int h, int done, int total) {
    kit::Canvas canvas(w, h);
    BITMAP* b = canvas.bmp();
    if (!b || !bmp) return;
    // Nothing to do counts as nothing done; more than the total as all of it.
    const int64_t whole = std::max(total, 0);
    const int64_t part = whole ? std::clamp<int64_t>(done, 0, whole) : 0;
    const int percent = whole ? static_cast<int>(part * 100 / whole) : 0;

    clear_to_color(b, kKitHighlight);
    DrawBevelBox(b, 0, 0, w, h, false);
    const int inner = w - 2;
    const int filled = whole ? static_cast<int>(part * inner / whole) : 0;
    if (filled > 0 && h > 2) rectfill(b, 1, 1, filled, h - 2, kKitSelect);

    char text[8];
    std::snprintf(text, sizeof text, "%d%%", percent);
    textout_centre_ex(b, font, text, w / 2, (h - kit::TextHeight()) / 2, kKitText, -1);
    canvas.BlitTo(bmp, x, y);
}

int ProgressBarProc(int msg, DIALOG* d, int) {
    if (msg == MSG_DRAW) DrawProgressBar(gui_get_screen(), d->x, d->y, d->w, d->h, d->d1, d->d2);
    return D_O_K;
}
