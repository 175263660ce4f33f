// Text labels: left-aligned at the object's corner, or centred on the middle
// of the object's width (a width of 0 or 1 centres on x). dp is the text, dp2
// an optional font. A negative background colour leaves the background
// showing through; otherwise the label sits on the kit's face colour, which
// also wipes a longer text written there before.
#include <algorithm>

#include "widgets/kit_canvas.h"

namespace {

void DrawLabel(DIALOG* d, bool centre) {
    kit::FontScope fontScope(d->dp2);
    const char* s = d->dp ? static_cast<const char*>(d->dp) : "";
    const int len = gui_strlen(s);
    const int textH = kit::TextHeight() + (kit::HasKeyMarker(s) ? 1 : 0);
    const int textX = centre ? d->x + d->w / 2 - len / 2 : d->x;

    const bool transparent = d->bg < 0;
    int x0 = textX, x1 = textX + len, y0 = d->y, y1 = d->y + textH;
    if (!transparent) {  // the object's own rectangle is wiped as well
        x0 = std::min(x0, d->x);
        x1 = std::max(x1, d->x + d->w);
        y1 = std::max(y1, d->y + d->h);
    }
    kit::Canvas canvas(x1 - x0, y1 - y0);
    BITMAP* b = canvas.bmp();
    if (!b) return;
    clear_to_color(b, transparent ? 0 : kKitFace);
    kit::Label(b, s, textX - x0, d->y - y0, d->flags & D_DISABLED, false);
    if (transparent)
        canvas.MaskedBlitTo(gui_get_screen(), x0, y0);
    else
        canvas.BlitTo(gui_get_screen(), x0, y0);
}

}  // namespace

int CenteredTextProc(int msg, DIALOG* d, int) {
    if (msg == MSG_DRAW) DrawLabel(d, true);
    return D_O_K;
}

int TextProc(int msg, DIALOG* d, int) {
    if (msg == MSG_DRAW) DrawLabel(d, false);
    return D_O_K;
}
