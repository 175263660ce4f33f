// The bank view's scroll bar, between the "^" and "v" buttons: a dark track
// with a raised thumb for the rows in view. It is narrow, as the sprite
// numbers beside it need the rest of the column. Dragging the thumb moves
// the view to any row; a click above or below it moves by the rows in view;
// the wheel scrolls as over the bank view.
#include <allegro.h>

#include "editor/bank_scroll.h"
#include "editor/main_screen.h"
#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"

namespace {

// What the bar drew last, so that an idle message redraws it only when the
// view moved by other means (keys, buttons, the wheel, Go to).
struct Drawn {
    const GfxBank* bank = nullptr;
    int firstShown = -1, perRow = -1, rowsShown = -1, total = -1;
    bool operator==(const Drawn&) const = default;
};
Drawn g_drawn;

GfxBank* ShownBank() {
    if (!GameDriver.GameLoaded) return nullptr;
    GfxBank* bank = EditorState.ViewBank;
    if (!bank) return nullptr;
    EnsureViewGeometry(*bank);
    return bank->perRow > 0 ? bank : nullptr;
}

Drawn StateOf(const GfxBank* bank) {
    if (!bank) return {};
    return {bank, bank->firstShown, bank->perRow, bank->rowsShown, bank->total};
}

int Track(const DIALOG* d) { return d->h; }

ThumbPlace ThumbOf(const DIALOG* d, const GfxBank& bank) {
    return ScrollThumb(Track(d), BankRows(bank), std::max(bank.rowsShown, 1), TopRow(bank));
}

void Draw(DIALOG* d) {
    kit::Canvas canvas(d->w, d->h);
    BITMAP* bmp = canvas.bmp();
    if (!bmp) return;
    const GfxBank* bank = ShownBank();
    g_drawn = StateOf(bank);
    clear_to_color(bmp, kKitDark);
    if (bank) {
        const ThumbPlace thumb = ThumbOf(d, *bank);
        rectfill(bmp, 0, thumb.top, d->w - 1, thumb.top + thumb.length - 1, kKitFace);
        DrawBevelBox(bmp, 0, thumb.top, d->w, thumb.length, true);
    }
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
}

void RedrawWithView(DIALOG* d) {
    kit::HiddenMouse hidden;
    if (d->dp) object_message(static_cast<DIALOG*>(d->dp), MSG_DRAW, 0);
    Draw(d);
}

// Follows the mouse while the button is held, the thumb keeping the place
// where it was taken.
void Drag(DIALOG* d, GfxBank& bank, int grab) {
    int lastY = -1;
    while (gui_mouse_b()) {
        const int y = gui_mouse_y();
        if (y == lastY) {
            rest(1);
            continue;
        }
        lastY = y;
        const ThumbPlace thumb = ThumbOf(d, bank);
        const int row = RowForThumb(Track(d), thumb.length, y - d->y - grab, LastPageRow(bank));
        if (ScrollToRow(bank, row)) RedrawWithView(d);
    }
}

}  // namespace

int BankScrollBar(int msg, DIALOG* d, int c) {
    GfxBank* bank = ShownBank();
    switch (msg) {
        case MSG_DRAW:
            Draw(d);
            break;
        case MSG_CLICK: {
            if (!bank) break;
            const ThumbPlace thumb = ThumbOf(d, *bank);
            const int y = gui_mouse_y() - d->y;
            if (y < thumb.top) {
                if (PageBack() == D_REDRAW) RedrawWithView(d);
            } else if (y >= thumb.top + thumb.length) {
                if (PageForward() == D_REDRAW) RedrawWithView(d);
            } else {
                Drag(d, *bank, y - thumb.top);
            }
            break;
        }
        case MSG_WHEEL:
            if (WheelRows(c, key_shifts & KB_SHIFT_FLAG) == D_REDRAW) RedrawWithView(d);
            break;
        case MSG_WANTFOCUS:
            // Focus follows the mouse, and the wheel goes to the focus.
            return D_WANTFOCUS;
        case MSG_IDLE:
            if (!(StateOf(bank) == g_drawn)) {
                kit::HiddenMouse hidden;
                Draw(d);
            }
            break;
        default:
            break;
    }
    return D_O_K;
}
