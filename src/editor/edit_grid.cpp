#include "editor/edit_grid.h"

#include <vector>

#include "widgets/drawing.h"
#include "model/editor_state.h"
#include "widgets/pointers.h"
#include "model/interface_colors.h"

namespace {

// The grid's frame shows the pressed and focused look while the mouse is
// over it or it has the input focus. The screen has one grid.
bool g_highlight = false;
bool Highlighted(const DIALOG*) { return g_highlight; }
void SetHighlight(DIALOG*, bool on) { g_highlight = on; }

void DrawPreview(BITMAP* sprite, int x, int y) {
    BITMAP* preview = create_bitmap_ex(8, sprite->w + 2, sprite->h + 2);
    if (!preview) return;
    clear_to_color(preview, kKitDark);
    blit(sprite, preview, 0, 0, 1, 1, sprite->w, sprite->h);
    DrawBevelBox(preview, 0, 0, preview->w, preview->h, false);
    blit(preview, gui_get_screen(), 0, 0, x, y, preview->w, preview->h);
    destroy_bitmap(preview);
}

void DrawGrid(DIALOG* d) {
    const int W = d->w, H = d->h;
    BITMAP* bmp = create_bitmap_ex(8, W, H);
    if (!bmp) return;
    clear_to_color(bmp, kKitFace);
    BITMAP* sprite = EditorState.EditSprite.get();
    if (!sprite) {
        textout_centre_ex(bmp, font, "No Gfx!", W / 2, H / 2, kKitText, -1);
    } else if (W > 4 && H > 4 && sprite->w > 0 && sprite->h > 0) {
        const int iw = W - 4, ih = H - 4;
        std::vector<int> cols(iw), rows(ih);
        for (int i = 0; i < iw; ++i) cols[i] = GridCellOf(i, iw, sprite->w);
        for (int j = 0; j < ih; ++j) rows[j] = GridCellOf(j, ih, sprite->h);
        for (int y = 0; y < ih; ++y) {
            const unsigned char* src = sprite->line[rows[y]];
            unsigned char* dst = bmp->line[y + 2] + 2;
            for (int x = 0; x < iw; ++x) dst[x] = src[cols[x]];
        }
        // One line over the first pixel column and row of every block.
        for (int i = 0; i < iw; ++i)
            if (i == 0 || cols[i] != cols[i - 1]) line(bmp, i + 2, 2, i + 2, H - 3, kKitText);
        for (int j = 0; j < ih; ++j)
            if (j == 0 || rows[j] != rows[j - 1]) line(bmp, 2, j + 2, W - 3, j + 2, kKitText);
        if (d->d1 >= 0 && d->d2 >= 0) DrawPreview(sprite, d->d1, d->d2);
    }
    DrawWidgetFrame(bmp, W, H, Highlighted(d), Highlighted(d));
    blit(bmp, gui_get_screen(), 0, 0, d->x, d->y, W, H);
    destroy_bitmap(bmp);
}

}  // namespace

int GridCellOf(int i, int inner, int side) {
    if (side <= 0) return 0;
    const float scale = static_cast<float>(inner) / static_cast<float>(side);
    int cell = static_cast<int>(static_cast<float>(i) / scale);
    return cell < side ? cell : side - 1;
}

int EditGrid(int msg, DIALOG* d, int) {
    switch (msg) {
        case MSG_START:
        case MSG_END:
            SetHighlight(d, false);
            break;
        case MSG_DRAW:
            DrawGrid(d);
            break;
        case MSG_WANTFOCUS:
            return D_WANTFOCUS;
        case MSG_GOTFOCUS:
        case MSG_LOSTFOCUS:
            SetHighlight(d, msg == MSG_GOTFOCUS);
            break;
        case MSG_GOTMOUSE:
        case MSG_LOSTMOUSE:
            SetHighlight(d, msg == MSG_GOTMOUSE);
            scare_mouse();
            DrawGrid(d);
            unscare_mouse();
            break;
        default:
            break;
    }
    return D_O_K;
}

int SetDrawMode(int mode) {
    if (mode == EditorState.DrawMode) return D_O_K;
    EditorState.PreviousDrawMode = EditorState.DrawMode;
    EditorState.DrawMode = mode;
    ShowModePointer();
    return D_O_K;
}

int PaintMode() { return SetDrawMode(Paint); }
int FloodFillMode() { return SetDrawMode(FloodFill); }
int EyedropMode() { return SetDrawMode(Eyedrop); }
