// The dialog frame: a raised grey panel with a dark outline.
#include "widgets/drawing.h"
#include "widgets/idle.h"
#include "widgets/kit_canvas.h"

int ShadowBoxProc(int msg, DIALOG* d, int) {
    // Every framed dialog, alert() and the file selector included, waits
    // for input without spinning, and closes when the program must end.
    if (msg == MSG_IDLE) return IdleTurn();
    if (msg != MSG_DRAW) return D_O_K;
    kit::Canvas canvas(d->w, d->h);
    BITMAP* b = canvas.bmp();
    if (!b) return D_O_K;
    clear_to_color(b, kKitFace);
    DrawWidgetFrame(b, d->w, d->h, false, false);
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
    return D_O_K;
}
