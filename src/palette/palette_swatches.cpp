/*
 * Paints the palette view as a grid of colour cells and turns clicks on it into screen colour
 * indexes. Drawing and clicking both go through SwatchEntry, and their cell borders are worked out
 * alike, so a click yields the colour seen under the pointer. While the view is not live the
 * widget paints dark and ignores clicks.
 */
#include "palette/palette_swatches.h"

#include "widgets/drawing.h"
#include "model/editor_state.h"
#include "palette/palette_view.h"
#include "model/interface_colors.h"
#include "widgets/kit_canvas.h"

namespace {

const PaletteViewRecord* ViewOf(const DIALOG* d) {
    if (!d->dp || !PaletteViewLive()) return nullptr;
    return static_cast<const PaletteViewRecord*>(d->dp);
}

// Left edges of the four columns (or rows) and the far edge, for a side of
// `size` pixels.
void CellEdges(int size, int edges[5]) {
    // The half is computed apart from the quarter, so leftover pixels are shared out: size 66
    // gives edges 2, 17, 33, 48 and 64, cells 15 and 16 pixels wide in turn.
    const int c = (size - 4) / 4, h = (size - 4) / 2;
    edges[0] = 2;
    edges[1] = c + 2;
    edges[2] = h + 2;
    edges[3] = h + c + 2;
    edges[4] = size - 2;
}

void DrawSwatches(DIALOG* d) {
    const int W = d->w, H = d->h;
    kit::Canvas canvas(W, H);
    BITMAP* bmp = canvas.bmp();
    if (!bmp) return;
    const PaletteViewRecord* view = ViewOf(d);
    if (!view) {
        clear_to_color(bmp, kKitDark);
    } else {
        // Cells are drawn by colour index, so the hardware palette has to match the view for them
        // to look right.
        if (view == &PaletteView) UploadPaletteView();
        clear_to_color(bmp, kKitFace);
        int xs[5], ys[5];
        CellEdges(W, xs);
        CellEdges(H, ys);
        // rectfill includes its far corner, hence the 1 taken off, which keeps neighbouring cells
        // from overlapping.
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                rectfill(bmp, xs[column], ys[row], xs[column + 1] - 1, ys[row + 1] - 1,
                         view->base + SwatchEntry(view->count, column, row));
    }
    const bool hot = d->d1 != 0;
    DrawWidgetFrame(bmp, W, H, hot, hot);
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
}

}  // namespace

// With 8 colours the left two columns show 0 to 3 and the right two 4 to 7, so cell (3, 2) is
// entry 6. A single colour fills the whole grid through the default.
int SwatchEntry(int count, int column, int row) {
    switch (count) {
        case 2: return row < 2 ? 0 : 1;
        case 4: return row;
        case 8: return column < 2 ? row : 4 + row;
        case 16: return column * 4 + row;
        default: return 0;
    }
}

bool SwatchCellAt(int w, int h, int mx, int my, int& column, int& row) {
    if (mx <= 1 || my <= 1) return false;
    const int cw = (w - 4) / 4, hw = (w - 4) / 2;
    const int ch = (h - 4) / 4, hh = (h - 4) / 2;
    // There is no upper limit: points beyond the last border count as column or row 3. For w = 64
    // the borders are 15, 30 and 45.
    column = mx < cw ? 0 : mx < hw ? 1 : mx < hw + cw ? 2 : 3;
    row = my < ch ? 0 : my < hh ? 1 : my < hh + ch ? 2 : 3;
    return true;
}

int PaletteSwatches(int msg, DIALOG* d, int) {
    switch (msg) {
        case MSG_START:
            d->d1 = 0;
            break;
        case MSG_DRAW:
            DrawSwatches(d);
            break;
        case MSG_WANTFOCUS:
            return D_WANTFOCUS;
        case MSG_GOTMOUSE:
        case MSG_LOSTMOUSE:
            d->d1 = msg == MSG_GOTMOUSE;
            {
                // This redraw happens outside MSG_DRAW, so the pointer is hidden here while the
                // widget is painted.
                kit::HiddenMouse hidden;
                DrawSwatches(d);
            }
            break;
        case MSG_CLICK: {
            const PaletteViewRecord* view = ViewOf(d);
            if (!view) break;
            int column = 0, row = 0;
            if (!SwatchCellAt(d->w, d->h, gui_mouse_x() - d->x - 2, gui_mouse_y() - d->y - 2,
                              column, row))
                break;
            auto callback = reinterpret_cast<SwatchCallback>(d->dp2);
            if (!callback) break;
            return callback(d, view->base + SwatchEntry(view->count, column, row), gui_mouse_b());
        }
        default:
            break;
    }
    return D_O_K;
}

int MainSwatchClicked(DIALOG*, int color, int buttons) {
    // Bit 2 is the right button, which wins when both are held.
    if (buttons & 2)
        EditorState.RightColor = color;
    else
        EditorState.LeftColor = color;
    return D_O_K;
}
