// The colour indicator: the right button's colour as the surround, the left
// button's colour as the square in the middle.
#include "widgets/drawing.h"
#include "model/editor_state.h"
#include "editor/main_screen.h"
#include "widgets/kit_canvas.h"

namespace {

int ColorAt(void* p, int fallback) { return p ? *static_cast<int*>(p) : fallback; }
int LeftOf(const DIALOG* d) { return ColorAt(d->dp, EditorState.LeftColor); }
int RightOf(const DIALOG* d) { return ColorAt(d->dp2, EditorState.RightColor); }

void DrawIndicator(DIALOG* d) {
    const int W = d->w, H = d->h;
    kit::Canvas canvas(W, H);
    BITMAP* bmp = canvas.bmp();
    if (!bmp) return;
    d->d1 = LeftOf(d);
    d->d2 = RightOf(d);
    clear_to_color(bmp, d->d2);
    DrawBevelBox(bmp, 0, 0, W, H, false);
    rectfill(bmp, W / 3, H / 3, 2 * W / 3 - 1, 2 * H / 3 - 1, d->d1);
    DrawBevelBox(bmp, W / 3, H / 3, W / 3 + 1, H / 3 + 1, true);
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
}

}  // namespace

int ColorIndicator(int msg, DIALOG* d, int) {
    switch (msg) {
        case MSG_START:
            d->d1 = 0;
            d->d2 = 0;
            break;
        case MSG_END:
            break;
        case MSG_DRAW:
            DrawIndicator(d);
            break;
        default:
            // Any other message, idle ones included: catch up with colours
            // changed by a pick or a swatch click.
            if (LeftOf(d) != d->d1 || RightOf(d) != d->d2) {
                kit::HiddenMouse hidden;
                DrawIndicator(d);
            }
            break;
    }
    return D_O_K;
}
