// The editing of an arrangement's picture, without a screen; the clipboard
// goes through the desktop clipboard service.
#include <algorithm>
#include <cstdio>

#include "editor/arrangement_editor.h"
#include "export/bank_picture.h"
#include "export/picture_clipboard.h"
#include "export/picture_dialogs.h"
#include "model/editor_state.h"
#include "palette/palette_view.h"

namespace {

// What Ctrl+C copied last.
BitmapPtr g_copied;

// Cells count row by row, the order in which OpenArrangementEdit fills inBank. With 16 x 16 cells
// and 4 columns, the point (35, 20) lies in row 1, column 2, so it gives 1 * 4 + 2 = 6. The point
// must be on the picture.
size_t CellIndex(const ArrangementEdit& edit, int x, int y) {
    return static_cast<size_t>((y / edit.cellH) * edit.arrangement.columns + x / edit.cellW);
}

// Points off the picture or in a cell outside the bank are dropped without a word, so callers may
// pass any coordinates.
void Plot(ArrangementEdit& edit, int x, int y, int color) {
    if (Paintable(edit, x, y)) edit.picture->line[y][x] = static_cast<uint8_t>(color);
}

}  // namespace

// The edit is replaced only after every check and the composing have succeeded; on failure it
// keeps its old contents and `why` is there for the message.
bool OpenArrangementEdit(ArrangementEdit& edit, const Arrangement& a, std::string& why) {
    const GfxBank* bank = BankRecord(a.bank);
    if (!bank || !bank->bitmap) return why = "Its bank is not shown", false;
    if (!ArrangementFits(a, *bank, why)) return false;
    BitmapPtr picture = ComposeArrangement(a, *bank);
    if (!picture) return why = "Out of memory", false;
    // A fresh value drops the undo steps and cell table of an arrangement opened earlier; without
    // it the push_back below would append to the old table.
    edit = ArrangementEdit{};
    edit.arrangement = a;
    edit.picture = std::move(picture);
    edit.cellW = bank->width;
    edit.cellH = bank->height;
    edit.total = bank->total;
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c) edit.inBank.push_back(ArrangementCellInBank(a, *bank, c, r) ? 1 : 0);
    return true;
}

// The largest whole zoom at which both sides fit: a 64 x 32 picture in 300 x 200 gives min(4, 6) =
// 4. A picture larger than the view would give 0, which is raised to 1, and it is scrolled
// instead.
int FitZoom(int w, int h, int innerW, int innerH) {
    if (w <= 0 || h <= 0) return 1;
    return std::max(1, std::min(innerW / w, innerH / h));
}

void ClampScroll(ArrangementEdit& edit, int innerW, int innerH) {
    if (!edit.picture) return;
    const int shownW = innerW / std::max(edit.zoom, 1), shownH = innerH / std::max(edit.zoom, 1);
    // A picture 100 wide at zoom 4 in a view of 200 shows 50 pixels, so the scroll ends at 50. The
    // inner max keeps the upper bound from going below 0, which std::clamp does not allow.
    edit.scrollX = std::clamp(edit.scrollX, 0, std::max(0, edit.picture->w - shownW));
    edit.scrollY = std::clamp(edit.scrollY, 0, std::max(0, edit.picture->h - shownH));
}

bool OnPicture(const ArrangementEdit& edit, int x, int y) {
    return edit.picture && x >= 0 && y >= 0 && x < edit.picture->w && y < edit.picture->h;
}

bool Paintable(const ArrangementEdit& edit, int x, int y) {
    // The test of the picture's bounds must come first, as CellIndex would otherwise read outside
    // inBank.
    return OnPicture(edit, x, y) && edit.inBank[CellIndex(edit, x, y)];
}

int SpriteAtPoint(const ArrangementEdit& edit, int x, int y) {
    if (!Paintable(edit, x, y)) return -1;
    return static_cast<int>(ArrangementSprite(edit.arrangement, x / edit.cellW, y / edit.cellH));
}

std::string SpriteUnderText(const ArrangementEdit& edit) {
    const int n = SpriteAtPoint(edit, edit.hoverX, edit.hoverY);
    if (n < 0) return "Sprite -----";
    char text[32];
    std::snprintf(text, sizeof text, "Sprite 0x%03x", n);
    return text;
}

// To be called before the pixels change, once for each step that Ctrl+Z shall take back. If no
// copy can be made the change still goes on, only without an undo step.
void BeginArrangementChange(ArrangementEdit& edit) {
    if (!edit.picture) return;
    BitmapPtr copy(create_bitmap_ex(8, edit.picture->w, edit.picture->h));
    if (!copy) return;
    blit(edit.picture.get(), copy.get(), 0, 0, 0, 0, copy->w, copy->h);
    edit.undo.push_back(std::move(copy));
    if (edit.undo.size() > kArrangementUndoDepth) edit.undo.erase(edit.undo.begin());
}

// Bresenham's line in whole numbers, both ends included: (0,0) to (3,1) paints (0,0), (1,0), (2,1)
// and (3,1). It takes no undo copy, so that a drag of many lines can be one change.
void PaintLine(ArrangementEdit& edit, int x0, int y0, int x1, int y1, int color) {
    if (!edit.picture) return;
    // Every point of the line, so a fast drag leaves no gaps.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Plot(edit, x0, y0, color);
        if (x0 == x1 && y0 == y1) break;
        // Both tests below must use the same error value, so it is taken once; when both hold, the
        // step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    edit.changed = true;
}

void FillArea(ArrangementEdit& edit, int x, int y, int color) {
    if (!Paintable(edit, x, y)) return;
    BITMAP* p = edit.picture.get();
    const int from = p->line[y][x];
    // Filling with the colour already there would never end, since painted points would go on
    // matching `from`.
    if (from == color) return;
    std::vector<std::pair<int, int>> todo{{x, y}};
    p->line[y][x] = static_cast<uint8_t>(color);
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        const int next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& n : next) {
            if (!Paintable(edit, n[0], n[1]) || p->line[n[1]][n[0]] != from) continue;
            // Coloured when it is queued, not when it is taken out, so no point enters the list
            // twice.
            p->line[n[1]][n[0]] = static_cast<uint8_t>(color);
            todo.push_back({n[0], n[1]});
        }
    }
    edit.changed = true;
}

int PickColor(const ArrangementEdit& edit, int x, int y) {
    return Paintable(edit, x, y) ? edit.picture->line[y][x] : -1;
}

// The newest copy becomes the picture and the replaced one is gone, so there is no redo. The edit
// counts as changed even when this brings back the first state.
bool UndoArrangementChange(ArrangementEdit& edit) {
    if (edit.undo.empty()) return false;
    edit.picture = std::move(edit.undo.back());
    edit.undo.pop_back();
    edit.changed = true;
    return true;
}

bool AcceptArrangementEdit(ArrangementEdit& edit) {
    if (!edit.picture || !StoreArrangement(edit.arrangement, edit.picture.get())) return false;
    edit.changed = false;
    return true;
}

BitmapPtr ArrangementPicture(const ArrangementEdit& edit) {
    if (!edit.picture) return nullptr;
    BitmapPtr copy(create_bitmap_ex(8, edit.picture->w, edit.picture->h));
    if (copy) blit(edit.picture.get(), copy.get(), 0, 0, 0, 0, copy->w, copy->h);
    return copy;
}

// The top left corners are aligned: a larger picture is cut off, a smaller one leaves the rest as
// it was. The whole paste is one undo step.
bool PasteIntoArrangement(ArrangementEdit& edit, BITMAP* pasted, int planes) {
    if (!edit.picture || !pasted || bitmap_color_depth(pasted) != 8) return false;
    const int colors = 1 << std::clamp(planes, 0, kMaxPlanes);
    BeginArrangementChange(edit);
    const int w = std::min(pasted->w, edit.picture->w), h = std::min(pasted->h, edit.picture->h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = pasted->line[y][x];
            // Values inside the bank's colour range stay; others are folded into it. With 16
            // colours, a 35 outside the range becomes kColorBase + 3.
            Plot(edit, x, y, v >= kColorBase && v < kColorBase + colors ? v : kColorBase + v % colors);
        }
    edit.changed = true;
    return true;
}

void CopyArrangementToClipboard(const ArrangementEdit& edit) {
    BitmapPtr copy = ArrangementPicture(edit);
    if (!copy) return;
    // Paint programs get it as the arrangement's picture files hold it.
    if (BitmapPtr picture = MakeBankPicture(copy.get(), copy->w, copy->h, 1, 1)) {
        PALETTE palette;
        DisplayPictureColors(palette);
        OfferPictureToClipboard(picture.get(), palette);
    }
    // Kept even when the picture for other programs could not be made, so a paste within the
    // editor can still work.
    g_copied = std::move(copy);
}

bool PasteArrangementFromClipboard(ArrangementEdit& edit) {
    if (!edit.picture) return false;
    // A picture another program copied comes first, then the editor's own.
    PALETTE palette;
    DisplayPictureColors(palette);
    const ClipboardPicture picture = TakeClipboardPicture(edit.picture->w, edit.picture->h, palette, PaletteView.count);
    // A refused picture ends the paste here; falling through would insert the older g_copied in
    // its place.
    if (picture.status == ClipboardPictureStatus::Refused) {
        ShowPictureLoadError();
        return false;
    }
    BITMAP* source = picture.pixels ? picture.pixels.get() : g_copied.get();
    if (!source || !PasteIntoArrangement(edit, source, CurrentPlanes())) return false;
    if (picture.inexact > 0) ShowNearestColorsNotice(picture.inexact);
    return true;
}

// g_copied outlives each run of the editor, so it needs a release of its own ahead of the
// program's static teardown.
void FreeArrangementClipboard() { g_copied.reset(); }
