// Push buttons and check boxes. Allegro's button procedure does the clicking,
// the key shortcut and the D_EXIT handling; the kit only draws.
#include <algorithm>

#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"

namespace {

void DrawButton(DIALOG* d) {
    kit::Canvas canvas(d->w, d->h);
    BITMAP* b = canvas.bmp();
    if (!b) return;
    const bool pressed = d->flags & D_SELECTED;
    const bool disabled = d->flags & D_DISABLED;
    const bool focused = (d->flags & D_GOTFOCUS) && !disabled;
    clear_to_color(b, pressed ? kKitHighlight : kKitFace);
    DrawWidgetFrame(b, d->w, d->h, pressed, focused);
    const char* label = d->dp ? static_cast<const char*>(d->dp) : "";
    const int shift = pressed ? 1 : 0;
    kit::Label(b, label, d->w / 2 + shift, (d->h - kit::TextHeight()) / 2 + shift, disabled,
               true);
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
}

// A sunken white box at the left with a tick when selected, the label to its
// right; the focus is a dotted frame around the label.
void DrawCheck(DIALOG* d) {
    kit::Canvas canvas(d->w, d->h);
    BITMAP* b = canvas.bmp();
    if (!b) return;
    const bool checked = d->flags & D_SELECTED;
    const bool disabled = d->flags & D_DISABLED;
    const bool focused = (d->flags & D_GOTFOCUS) && !disabled;
    const int th = kit::TextHeight();
    clear_to_color(b, kKitFace);

    const int box = std::max(4, std::min(d->h, std::max(th + 2, 10)));
    const int by = (d->h - box) / 2;
    DrawBevelBox(b, 0, by, box, box, false);
    rect(b, 1, by + 1, box - 2, by + box - 2, disabled ? kKitDisabled : kKitText);
    rectfill(b, 2, by + 2, box - 3, by + box - 3, disabled ? kKitFace : kKitLight);
    if (checked) {
        // A two-pixel tick across the white inside.
        const int ix = 2, iy = by + 2, s = box - 4;
        const int mark = disabled ? kKitDisabled : kKitText;
        const int cx = ix + s / 3, cy = iy + s - 1;
        for (int t = 0; t < 2; ++t) {
            line(b, ix, iy + s / 2 - t, cx, cy - t, mark);
            line(b, cx, cy - t, ix + s - 1, iy - t + 1, mark);
        }
    }

    const char* label = d->dp ? static_cast<const char*>(d->dp) : "";
    const int tx = box + 5, ty = (d->h - th) / 2;
    kit::Label(b, label, tx, ty, disabled, false);
    if (focused) DrawDottedRect(b, tx - 2, ty - 2, tx + gui_strlen(label) + 1, ty + th + 1, kKitText);
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
}

}  // namespace

int ButtonProc(int msg, DIALOG* d, int c) {
    return kit::DrawnBy<DrawButton, d_button_proc>(msg, d, c);
}

int CheckProc(int msg, DIALOG* d, int c) {
    return kit::DrawnBy<DrawCheck, d_button_proc>(msg, d, c);
}
