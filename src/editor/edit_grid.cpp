/*
 * Shows a sprite enlarged to fill the widget and turns mouse drags and keys into sprite
 * operations. EditGrid allocates the state in dp3 at MSG_START and deletes it at MSG_END. DrawGrid
 * notices a changed sprite size and sends kMsgRebuildMaps, which fills the maps from pixels to
 * cells. Drawing and TrackClick share those maps, so the cell clicked is the cell seen. TrackClick
 * passes cells to the callback in dp2, a role GridClicked fits: it picks the operation by draw
 * mode.
 */
#include "editor/edit_grid.h"

#include "editor/sprite_ops.h"
#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "undo/history.h"
#include "widgets/drawing.h"
#include "widgets/pointers.h"
#include "widgets/kit_canvas.h"

namespace {

// dp holds the address of a BitmapPtr; without one the grid shows the sprite being edited. Looking
// through the pointer at every call picks up a sprite that has been replaced.
BITMAP* SpriteOf(const DIALOG* d) {
    const BitmapPtr* sprite = d->dp ? static_cast<const BitmapPtr*>(d->dp) : &EditorState.EditSprite;
    return sprite->get();
}

bool Highlighted(const DIALOG* d) {
    const EditGridState* state = GridState(d);
    return state && state->highlight;
}

void SetHighlight(DIALOG* d, bool on) {
    if (EditGridState* state = GridState(d)) state->highlight = on;
}

// Notes for each pixel inside the 2-pixel frame which sprite column or row it shows. The maps are
// as long as the widget's sides, but their last 4 entries stay 0 and are not used. A widget too
// small for an inner area leaves them empty, which HaveMaps reports.
void BuildMaps(DIALOG* d) {
    EditGridState* state = GridState(d);
    BITMAP* sprite = SpriteOf(d);
    if (!state || !sprite) return;
    state->columnMap.clear();
    state->rowMap.clear();
    const int W = d->w, H = d->h;
    if (W <= 4 || H <= 4) return;
    state->columnMap.assign(W, 0);
    state->rowMap.assign(H, 0);
    for (int i = 0; i < W - 4; ++i) state->columnMap[i] = GridCellOf(i, W - 4, sprite->w);
    for (int j = 0; j < H - 4; ++j) state->rowMap[j] = GridCellOf(j, H - 4, sprite->h);
}

bool HaveMaps(const EditGridState* state) {
    return state && !state->columnMap.empty() && !state->rowMap.empty();
}

void DrawPreview(BITMAP* sprite, int x, int y) {
    kit::Canvas canvas(sprite->w + 2, sprite->h + 2);
    BITMAP* preview = canvas.bmp();
    if (!preview) return;
    clear_to_color(preview, kKitDark);
    blit(sprite, preview, 0, 0, 1, 1, sprite->w, sprite->h);
    DrawBevelBox(preview, 0, 0, preview->w, preview->h, false);
    canvas.BlitTo(gui_get_screen(), x, y);
}

// Every inner pixel through the maps, then one line over the first pixel
// column and row of each block.
void DrawCells(BITMAP* bmp, BITMAP* sprite, const EditGridState& state) {
    const int iw = bmp->w - 4, ih = bmp->h - 4;
    const int* cols = state.columnMap.data();
    for (int y = 0; y < ih; ++y) {
        // Pixels are read and written as single bytes, so both bitmaps must have 8 bits per pixel.
        // The maps must also fit this sprite, since no index is checked here.
        const unsigned char* src = sprite->line[state.rowMap[y]];
        unsigned char* dst = bmp->line[y + 2] + 2;
        for (int x = 0; x < iw; ++x) dst[x] = src[cols[x]];
    }
    if (!state.gridLines) return;
    // A block begins where the mapped column changes: 8 inner pixels over 4 columns map to 0 0 1 1
    // 2 2 3 3, with lines at 0, 2, 4 and 6.
    for (int i = 0; i < iw; ++i)
        if (i == 0 || cols[i] != cols[i - 1]) vline(bmp, i + 2, 2, bmp->h - 3, kKitText);
    for (int j = 0; j < ih; ++j)
        if (j == 0 || state.rowMap[j] != state.rowMap[j - 1]) hline(bmp, 2, j + 2, bmp->w - 3, kKitText);
}

void DrawGrid(DIALOG* d) {
    const int W = d->w, H = d->h;
    kit::Canvas canvas(W, H);
    BITMAP* bmp = canvas.bmp();
    if (!bmp) return;
    clear_to_color(bmp, kKitFace);
    BITMAP* sprite = SpriteOf(d);
    EditGridState* state = GridState(d);
    if (!sprite) {
        textout_centre_ex(bmp, font, "No Gfx!", W / 2, H / 2, kKitText, -1);
    } else if (W > 4 && H > 4) {
        // Maps made for a larger sprite would lead past the edges of a smaller one. The message
        // calls EditGrid directly, so the new maps are ready for the test below.
        if (state && (sprite->w != state->mappedWidth || sprite->h != state->mappedHeight)) {
            state->mappedWidth = sprite->w;
            state->mappedHeight = sprite->h;
            object_message(d, kMsgRebuildMaps, 0);
        }
        if (HaveMaps(state))
            DrawCells(bmp, sprite, *state);
        else
            stretch_blit(sprite, bmp, 0, 0, sprite->w, sprite->h, 2, 2, W - 4, H - 4);
        // d1 and d2 place the unscaled preview on the screen, not relative to the grid; a negative
        // value in either turns it off.
        if (d->d1 >= 0 && d->d2 >= 0) DrawPreview(sprite, d->d1, d->d2);
    }
    DrawWidgetFrame(bmp, W, H, Highlighted(d), Highlighted(d));
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
}

void RedrawHidingMouse(DIALOG* d) {
    kit::HiddenMouse hidden;
    DrawGrid(d);
}

// The cell under inner pixel i; positions outside the inner area count as
// its nearest edge.
int CellAt(const std::vector<int>& map, int i, int inner, int side) {
    if (i < 0) i = 0;
    if (i >= inner) i = inner - 1;
    // Without maps the cell comes from the same formula that fills them, so both ways agree.
    return map.empty() ? GridCellOf(i, inner, side) : map[i];
}

// Confines the mouse to the inner area while a button is held, visits every
// new cell under it once with the button state of the first click, and
// redraws after each visit. The first cell is visited even when the button
// was already let go again by the time the loop looks.
void TrackClick(DIALOG* d, int buttons) {
    BITMAP* sprite = SpriteOf(d);
    if (!sprite || d->w <= 4 || d->h <= 4) return;
    EditGridState* state = GridState(d);
    static const std::vector<int> kNoMap;
    const std::vector<int>& cols = HaveMaps(state) ? state->columnMap : kNoMap;
    const std::vector<int>& rows = HaveMaps(state) ? state->rowMap : kNoMap;
    const int iw = d->w - 4, ih = d->h - 4;
    const int sw = sprite->w, sh = sprite->h;
    auto callback = reinterpret_cast<GridCallback>(d->dp2);
    // The whole drag is one step of the history.
    UndoStep step;
    // The range excludes the frame on all sides. It stays in force until it is reset after the
    // loop, so the loop must not be left by a return.
    set_mouse_range(d->x + 2, d->y + 2, d->x + d->w - 3, d->y + d->h - 3);
    int lastColumn = -1, lastRow = -1;
    bool first = true;
    while (first || gui_mouse_b()) {
        first = false;
        const int column = CellAt(cols, gui_mouse_x() - d->x - 2, iw, sw);
        const int row = CellAt(rows, gui_mouse_y() - d->y - 2, ih, sh);
        // A mouse that rests in one cell does not apply the operation again, but coming back to a
        // cell visited earlier does. The short rest keeps the wait from using the processor fully.
        if (column == lastColumn && row == lastRow) {
            rest(1);
            continue;
        }
        if (callback) callback(d, column, row, buttons);
        RedrawHidingMouse(d);
        lastColumn = column;
        lastRow = row;
    }
    set_mouse_range(0, 0, SCREEN_W - 1, SCREEN_H - 1);
}

struct GridKey {
    int scancode;
    SpriteOp op;
};

// G is not listed because it switches the grid lines and leaves the sprite alone; GridKeyPressed
// handles it first.
const GridKey kGridKeys[] = {
    {KEY_X, FlipHorizontal}, {KEY_Y, FlipVertical}, {KEY_Z, Rotate90},
    {KEY_W, Rotate45},       {KEY_K, Clear},        {KEY_UP, RollUp},
    {KEY_DOWN, RollDown},    {KEY_LEFT, RollLeft},  {KEY_RIGHT, RollRight},
};

bool IsLetterScancode(int scancode) { return scancode >= KEY_A && scancode <= KEY_Z; }

// The grid's keys arrive with character 0: the arrows, and letters with Alt.
// A letter also counts when Alt is held and the keyboard layer gave it a
// character anyway; a plain letter never does.
bool Matches(int code, int scancode) {
    // The upper part of the code is the scan code, the low byte the character.
    if (code >> 8 != scancode) return false;
    if ((code & 0xff) == 0) return true;
    return IsLetterScancode(scancode) && (key_shifts & KB_ALT_FLAG);
}

// D_USED_CHAR for a key of the grid, D_O_K for any other.
int GridKeyPressed(DIALOG* d, int code) {
    int result = D_O_K;
    if (Matches(code, KEY_G)) {
        if (EditGridState* state = GridState(d)) state->gridLines = !state->gridLines;
        result = D_USED_CHAR;
    } else {
        for (const GridKey& key : kGridKeys)
            if (Matches(code, key.scancode)) {
                ApplySpriteOp(key.op, SpriteOf(d), 0, 0);
                result = D_USED_CHAR;
                break;
            }
    }
    // The grid is redrawn for foreign keys too, but D_O_K then leaves the key to the other
    // objects.
    RedrawHidingMouse(d);
    return result;
}

}  // namespace

EditGridState* GridState(const DIALOG* d) { return static_cast<EditGridState*>(d->dp3); }

int GridCellOf(int i, int inner, int side) {
    if (side <= 0) return 0;
    const float scale = static_cast<float>(inner) / static_cast<float>(side);
    int cell = static_cast<int>(static_cast<float>(i) / scale);
    return cell < side ? cell : side - 1;
}

void GridClicked(DIALOG* d, int column, int row, int buttons) {
    BITMAP* sprite = SpriteOf(d);
    if (!sprite) return;
    // Bit 1 is the right button; a click without it counts as left, and with both buttons held the
    // right one wins.
    const bool right = buttons & 2;
    switch (EditorState.DrawMode) {
        case FloodFill:
            ApplySpriteOp(right ? FillRight : FillLeft, sprite, column, row);
            break;
        case Eyedrop:
            ApplySpriteOp(right ? PickRight : PickLeft, sprite, column, row);
            // The eyedropper serves for one pick and then gives way to the mode used before it.
            SetDrawMode(EditorState.PreviousDrawMode);
            break;
        default:
            ApplySpriteOp(right ? PlotRight : PlotLeft, sprite, column, row);
            break;
    }
}

int EditGrid(int msg, DIALOG* d, int c) {
    switch (msg) {
        case MSG_START:
            // Frees the state of an earlier start that had no end. dp3 must therefore be null or a
            // state made here.
            delete GridState(d);
            d->dp3 = new EditGridState;
            break;
        case MSG_END:
            delete GridState(d);
            d->dp3 = nullptr;
            break;
        case MSG_DRAW:
            DrawGrid(d);
            break;
        case MSG_CLICK:
            // The buttons sent with the click are preferred, since the button may have been let go
            // by now; the mouse is asked when c is 0.
            TrackClick(d, c ? c : gui_mouse_b());
            break;
        case MSG_CHAR:
            return GridKeyPressed(d, c);
        case MSG_WANTFOCUS:
            return D_WANTFOCUS;
        case MSG_GOTFOCUS:
        case MSG_LOSTFOCUS:
            SetHighlight(d, msg == MSG_GOTFOCUS);
            break;
        case MSG_GOTMOUSE:
        case MSG_LOSTMOUSE:
            // Focus and mouse set the same flag, so the mouse leaving removes the highlight even
            // while the grid has the focus.
            SetHighlight(d, msg == MSG_GOTMOUSE);
            RedrawHidingMouse(d);
            break;
        case kMsgRebuildMaps:
            BuildMaps(d);
            break;
        default:
            break;
    }
    return D_O_K;
}

int SetDrawMode(int mode) {
    // Choosing the current mode again must not reach the next line: PreviousDrawMode would become
    // Eyedrop while Eyedrop is active, and a pick could no longer return to the mode before.
    if (mode == EditorState.DrawMode) return D_O_K;
    EditorState.PreviousDrawMode = EditorState.DrawMode;
    EditorState.DrawMode = mode;
    ShowModePointer();
    return D_O_K;
}

int PaintMode() { return SetDrawMode(Paint); }
int FloodFillMode() { return SetDrawMode(FloodFill); }
int EyedropMode() { return SetDrawMode(Eyedrop); }
