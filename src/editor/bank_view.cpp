// The bank view: a sheet of the current bank's sprites, a frame round the
// selected one and a dotted frame round the one under the mouse.
#include "widgets/drawing.h"
#include "model/editor_state.h"
#include "editor/arrange_dialog.h"
#include "editor/bank_scroll.h"
#include "rom/backup_differences.h"
#include "editor/main_screen.h"
#include "rom/bank_sprites.h"
#include "model/interface_colors.h"
#include "widgets/kit_canvas.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kMaxCellSide = 256;

// dp holds the address of a bank pointer, not of the bank itself, so another bank can be shown
// without touching the dialog. The result is null when either pointer is null.
GfxBank* BankOf(const DIALOG* d) {
    return d->dp ? *static_cast<GfxBank* const*>(d->dp) : nullptr;
}

// The layout and the hit test divide by these sides, so both depend on this check to keep zero
// out.
bool Drawable(const GfxBank& bank) {
    return bank.width >= 1 && bank.width <= kMaxCellSide && bank.height >= 1 &&
           bank.height <= kMaxCellSide;
}

bool Highlighted(const DIALOG* d) { return d->d1 != 0; }

// The rectangle a Shift+drag spans while it is dragged (-1: none), and the
// first corner of a Shift+click waiting for the second, with its bank.
int g_spanFirst = -1, g_spanLast = -1;
int g_corner = -1;
const GfxBank* g_cornerBank = nullptr;
std::string g_cornerGame;

// The cells of the span, framed where they are drawn.
void DrawSpan(BITMAP* bmp, const GfxBank& bank) {
    if (g_spanFirst < 0 || g_spanLast < 0 || bank.perRow <= 0) return;
    const int p = bank.perRow;
    const int c0 = std::min(g_spanFirst % p, g_spanLast % p), c1 = std::max(g_spanFirst % p, g_spanLast % p);
    const int r0 = std::min(g_spanFirst / p, g_spanLast / p) - bank.firstShown / p;
    const int r1 = std::max(g_spanFirst / p, g_spanLast / p) - bank.firstShown / p;
    DrawDottedRect(bmp, 1 + c0 * bank.width, 1 + r0 * bank.height, 2 + (c1 + 1) * bank.width,
                   2 + (r1 + 1) * bank.height, kSelectedFrame);
}

// The mark of a sprite whose bytes differ from the backups: a small
// triangle in the cell's top-right corner with a dark edge.
void DrawChangedMark(BITMAP* bmp, int x, int y, int w) {
    constexpr int kSide = 4;
    for (int dy = 0; dy <= kSide; ++dy)
        for (int dx = 0; dx + dy <= kSide; ++dx)
            putpixel(bmp, x + w - 1 - dx, y + dy, dx + dy == kSide ? kColorBlack : kPointerRed);
}

// The bank's number in the game, for the marks; -1 for a bank of no game.
int BankIndexOf(const GfxBank& bank) {
    const auto& banks = GameDriver.GfxBanks;
    if (&bank < banks.data() || &bank >= banks.data() + banks.size()) return -1;
    return static_cast<int>(&bank - banks.data());
}

void DrawSheet(BITMAP* bmp, GfxBank& bank) {
    SetViewGeometry(bank, bmp->w, bmp->h);
    // The marks are looked for only when a changed byte lies among the
    // sprites in view at all.
    const std::vector<ImageRange>& changed = GameDriver.ChangedFromBackups;
    BankReach reach;
    const int lastShown = std::min(bank.total - 1, bank.firstShown + bank.perRow * bank.rowsShown - 1);
    const bool marks = !changed.empty() && lastShown >= bank.firstShown &&
                       ReachOfBank(GameDriver, BankIndexOf(bank), reach) &&
                       SpritesMayReadRanges(reach, bank.firstShown, lastShown, changed);
    bool selectedShown = false, hoveredShown = false;
    int sx = 0, sy = 0, hx = 0, hy = 0;
    int n = bank.firstShown;
    for (int r = 0; r < bank.rowsShown && n < bank.total; ++r) {
        for (int c = 0; c < bank.perRow; ++c, ++n) {
            const int x = 2 + c * bank.width, y = 2 + r * bank.height;
            // Cells past the last sprite keep the background colour.
            if (IsSprite(bank, n)) {
                blit(bank.bitmap.get(), bmp, n * bank.width, 0, x, y, bank.width, bank.height);
                if (marks && SpriteReadsRanges(reach, n, changed))
                    DrawChangedMark(bmp, x, y, bank.width);
            }
            if (n == bank.selected) {
                selectedShown = true;
                sx = x;
                sy = y;
            }
            if (n == bank.hovered) {
                hoveredShown = true;
                hx = x;
                hy = y;
            }
        }
    }
    if (selectedShown) rect(bmp, sx - 1, sy - 1, sx + bank.width, sy + bank.height, kSelectedFrame);
    if (hoveredShown)
        DrawDottedRect(bmp, hx - 1, hy - 1, hx + bank.width, hy + bank.height, kHoveredFrame);
    DrawSpan(bmp, bank);
}

void DrawBankView(DIALOG* d) {
    kit::Canvas canvas(d->w, d->h);
    BITMAP* bmp = canvas.bmp();
    if (!bmp) return;
    clear_to_color(bmp, kKitFace);
    GfxBank* bank = BankOf(d);
    if (!bank || !bank->bitmap)
        textout_centre_ex(bmp, font, "GFX Bank Not Loaded", d->w / 2, d->h / 2, kKitText, -1);
    else if (Drawable(*bank))
        DrawSheet(bmp, *bank);
    DrawWidgetFrame(bmp, d->w, d->h, Highlighted(d), Highlighted(d));
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
}

void RedrawHidingMouse(DIALOG* d) {
    kit::HiddenMouse hidden;
    DrawBankView(d);
}

// The button state of the last single click, compared with the second click
// of a double click.
int g_clickButtons = 0;

// Shift with a click on sprite n: a drag to another sprite spans the
// rectangle between them; a click without a drag is one corner, and a
// second Shift+click gives the other.
int ShiftPicked(DIALOG* d, GfxBank& bank, int n) {
    g_spanFirst = g_spanLast = n;
    RedrawHidingMouse(d);
    while (gui_mouse_b()) {
        const int m = BankViewCellAt(d, bank, gui_mouse_x(), gui_mouse_y());
        if (m >= 0 && m != g_spanLast) {
            g_spanLast = m;
            RedrawHidingMouse(d);
        }
        rest(1);
    }
    int first = g_spanFirst, last = g_spanLast;
    g_spanFirst = g_spanLast = -1;
    if (first == last) {
        if (g_corner < 0 || g_cornerBank != &bank || g_cornerGame != GameDriver.DriverPath || g_corner == n) {
            g_corner = n;
            g_cornerBank = &bank;
            g_cornerGame = GameDriver.DriverPath;
            bank.selected = n;
            return D_REDRAW;
        }
        first = g_corner;
    }
    g_corner = -1;
    g_cornerBank = nullptr;
    const int perRow = bank.perRow;
    RedrawHidingMouse(d);
    return ArrangeRectangle(first, last, perRow);
}

}  // namespace

// Reverses the layout of DrawSheet, so it needs the perRow and rowsShown of the last drawing. With
// firstShown 10, perRow 4 and 16 by 16 sprites, the inner position (35, 20) is column 2, row 1:
// sprite 10 + 4 + 2 = 16.
int BankViewCellAt(const DIALOG* d, const GfxBank& bank, int mx, int my) {
    if (!Drawable(bank) || bank.perRow <= 0) return -1;
    const int rx = mx - (d->x + 2), ry = my - (d->y + 2);
    // Only the cells drawn count: not the margins round them, nor the strip
    // right of the last column or below the last row.
    if (rx < 0 || ry < 0) return -1;
    const int column = rx / bank.width, row = ry / bank.height;
    if (column >= bank.perRow || row >= bank.rowsShown) return -1;
    const int n = bank.firstShown + row * bank.perRow + column;
    return IsSprite(bank, n) ? n : -1;
}

int BankViewClicked(int msg, DIALOG* d, int index) {
    GfxBank* bank = BankOf(d);
    if (!bank) return D_O_K;
    bank->selected = index;
    if (msg != MSG_DCLICK) {
        g_clickButtons = gui_mouse_b();
        return D_O_K;
    }
    const int buttons = gui_mouse_b();
    if ((buttons & 3) != (g_clickButtons & 3)) return D_O_K;
    if (buttons & 2)
        StoreSprite(GameDriver, EditorState.CurrentBank, index, EditorState.EditSprite.get());
    else
        FetchSprite(GameDriver, EditorState.CurrentBank, index, EditorState.EditSprite.get());
    return D_REDRAW;
}

int BankView(int msg, DIALOG* d, int c) {
    GfxBank* bank = BankOf(d);
    switch (msg) {
        case MSG_START:
        case MSG_END:
            d->d1 = 0;
            break;
        case MSG_DRAW:
            DrawBankView(d);
            break;
        case MSG_CLICK:
        case MSG_DCLICK: {
            if (!bank || !bank->bitmap) break;
            const int n = BankViewCellAt(d, *bank, gui_mouse_x(), gui_mouse_y());
            if (n < 0) break;
            if (msg == MSG_CLICK && (key_shifts & KB_SHIFT_FLAG)) return ShiftPicked(d, *bank, n);
            auto callback = reinterpret_cast<BankViewCallback>(d->dp2);
            return callback ? callback(msg, d, n) : D_O_K;
        }
        case MSG_CHAR:
            RedrawHidingMouse(d);
            break;
        case MSG_WHEEL:
            // Only the view itself changes; the scroll bar follows on idle.
            if (WheelRows(c, key_shifts & KB_SHIFT_FLAG) == D_REDRAW) RedrawHidingMouse(d);
            break;
        case MSG_WANTFOCUS:
            return D_WANTFOCUS;
        case MSG_GOTFOCUS:
        case MSG_LOSTFOCUS:
            d->d1 = msg == MSG_GOTFOCUS;
            break;
        case MSG_GOTMOUSE:
        case MSG_LOSTMOUSE:
            d->d1 = msg == MSG_GOTMOUSE;
            RedrawHidingMouse(d);
            break;
        case MSG_IDLE: {
            if (!bank) break;
            int n = -1;
            const int mx = gui_mouse_x(), my = gui_mouse_y();
            if (Highlighted(d) && bank->bitmap && mx < d->x + d->w - 2 && my < d->y + d->h - 2)
                n = BankViewCellAt(d, *bank, mx, my);
            bank->hovered = n >= 0 ? n : NoSprite(*bank);
            break;
        }
        default:
            break;
    }
    return D_O_K;
}
