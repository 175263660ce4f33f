// The list and the text list: a sunken white box of rows with a scroll bar
// when the rows do not fit. Allegro's list procedures do the selecting,
// scrolling and typing (dp = the getter, dp2 = an optional multiple
// selection, d1 = the selected row, d2 = the top row); the kit draws with
// the same geometry they use for clicks: rows of the font's height from two
// pixels inside the box, the scroll bar in the 12 pixels at the right.
#include <algorithm>

#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"

namespace {

using Getter = char* (*)(int index, int* listSize);  // as Allegro declares it

constexpr int kBarWidth = 13;  // separator column and the bar itself

void DrawScrollBar(BITMAP* b, int w, int h, int listSize, int top, int rows, bool disabled) {
    const int x0 = w - kBarWidth;
    vline(b, x0, 1, h - 2, kKitShadow);
    rectfill(b, x0 + 1, 1, w - 2, h - 2, disabled ? kKitFace : kKitHighlight);
    // The thumb's length and place follow Allegro's, so a drag moves it as
    // the library expects.
    const int track = h - 5;
    const int len = (track * rows + listSize / 2) / listSize;
    const int y = 2 + (track * top + listSize / 2) / listSize;
    const int y2 = std::min(y + len, h - 3);
    if (y2 < y) return;
    rectfill(b, x0 + 1, y, w - 3, y2, kKitFace);
    DrawBevelBox(b, x0 + 1, y, w - 3 - x0, y2 - y + 1, true);
    if (!disabled) {  // three grip lines across the middle of the thumb
        const int mid = (y + y2) / 2;
        for (int g = -2; g <= 2; g += 2)
            if (mid + g > y + 1 && mid + g < y2 - 1) hline(b, x0 + 3, mid + g, w - 5, kKitShadow);
    }
}

void DrawList(DIALOG* d) {
    kit::Canvas canvas(d->w, d->h);
    BITMAP* b = canvas.bmp();
    if (!b || !d->dp) return;
    const auto getter = reinterpret_cast<Getter>(d->dp);
    const char* multi = static_cast<const char*>(d->dp2);
    const bool disabled = d->flags & D_DISABLED;
    const bool focused = (d->flags & D_GOTFOCUS) && !disabled;
    const int th = kit::TextHeight();

    int listSize = 0;
    getter(-1, &listSize);
    const int rows = std::max(0, (d->h - 4) / th);
    const bool bar = listSize > rows;
    const int right = bar ? d->w - kBarWidth - 1 : d->w - 3;  // last column of the rows

    clear_to_color(b, disabled ? kKitFace : kKitLight);
    DrawBevelBox(b, 0, 0, d->w, d->h, false);
    for (int i = 0; i < rows; ++i) {
        const int index = d->d2 + i;
        if (index < 0 || index >= listSize) break;
        const int y = 2 + i * th;
        int bg = -1, fg = disabled ? kKitDisabled : kKitText;
        if (index == d->d1) {
            bg = kKitSelect;
        } else if (multi && multi[index]) {
            bg = kKitHighlight;
        }
        if (bg >= 0) rectfill(b, 2, y, right, y + th - 1, bg);
        const char* text = getter(index, nullptr);
        set_clip_rect(b, 2, y, right - 1, y + th - 1);
        if (text) textout_ex(b, font, text, 4, y, fg, -1);
        set_clip_rect(b, 0, 0, d->w - 1, d->h - 1);
    }
    if (bar) DrawScrollBar(b, d->w, d->h, listSize, d->d2, rows, disabled);
    if (focused) DrawDottedRect(b, 1, 1, right + 1, d->h - 2, kKitText);
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
}

}  // namespace

int ListProc(int msg, DIALOG* d, int c) {
    return kit::DrawnBy<DrawList, d_list_proc>(msg, d, c);
}

int TextListProc(int msg, DIALOG* d, int c) {
    return kit::DrawnBy<DrawList, d_text_list_proc>(msg, d, c);
}
