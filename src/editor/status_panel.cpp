// The status panel: game name, bank counter, palette numbers and sprite
// numbers, drawn straight onto the screen over an opaque text background.
#include <algorithm>
#include <cstdio>

#include "widgets/drawing.h"
#include "model/editor_state.h"
#include "editor/main_screen.h"
#include "editor/unsaved_marker.h"
#include "palette/palette_view.h"
#include "rom/rom_places.h"
#include "model/interface_colors.h"
#include "model/text.h"
#include "widgets/kit_canvas.h"

namespace {

constexpr int kTextColor = kKitText;
constexpr int kTextBack = kKitFace;

bool HaveBanks() {
    return GameDriver.GameLoaded && !GameDriver.GfxBanks.empty() && GameDriver.GfxDecodes > 0;
}

const GfxBank* PanelBank() { return HaveBanks() ? BankRecord(EditorState.CurrentBank) : nullptr; }

void Centred(BITMAP* s, const std::string& text, int x, int y) {
    textout_centre_ex(s, font, text.c_str(), x, y, kTextColor, kTextBack);
}

// The sprite numbers stand right of the bank view. From sprite 0x1000 on a
// number has four digits and its text is wider than " 0x??? ": the place of
// the widest text this bank can show is wiped first, so a shorter text
// covers a longer one, and the texts are kept off the scroll bar beside the
// bank view. They are centred a little right of the column's middle, so
// that a number of three digits, brackets and all, clears the bar.
constexpr int kScrollBarRight = 264;
constexpr int kNumberX = 292;

void SpriteNumberPlace(BITMAP* s, const std::string& text, const std::string& widest, int y) {
    int cl, ct, cr, cb;
    get_clip_rect(s, &cl, &ct, &cr, &cb);
    set_clip_rect(s, std::max(cl, kScrollBarRight), ct, cr, cb);
    const int w = std::max(text_length(font, text.c_str()), text_length(font, widest.c_str()));
    rectfill(s, kNumberX - w / 2, y, kNumberX - w / 2 + w - 1, y + text_height(font) - 1, kTextBack);
    Centred(s, text, kNumberX, y);
    set_clip_rect(s, cl, ct, cr, cb);
}

std::string WidestSpriteNumberText() {
    const GfxBank* bank = PanelBank();
    if (!bank || bank->total < 1) return "";
    return Format("[0x%03x]", bank->total - 1);
}

// The sprite, ROM file and offset of the sprite's first byte, above the
// swatches: room for the longest ROM name, and for sprite numbers of any
// length, which the narrow column right of the bank view cuts from five
// digits on.
constexpr int kPlaceX = 161, kPlaceY = 21, kPlaceW = 158, kPlaceH = 33;

void DrawRomPlace(BITMAP* s) {
    rectfill(s, kPlaceX, kPlaceY, kPlaceX + kPlaceW - 1, kPlaceY + kPlaceH - 1, kTextBack);
    const std::string lines[] = {PlacedSpriteText(), SpriteFileText(), SpriteOffsetText()};
    for (int i = 0; i < 3; ++i)
        textout_ex(s, font, lines[i].c_str(), kPlaceX + 3, kPlaceY + 3 + 10 * i, kTextColor, kTextBack);
    DrawBevelBox(s, kPlaceX, kPlaceY, kPlaceW, kPlaceH, false);
}

// The sprite the place is given for: the one under the mouse, else the
// selected one; -1 for none.
int PlacedSprite() {
    const GfxBank* bank = PanelBank();
    if (!bank) return -1;
    if (IsSprite(*bank, bank->hovered)) return bank->hovered;
    return IsSprite(*bank, bank->selected) ? bank->selected : -1;
}

void DrawPanel() {
    BITMAP* s = gui_get_screen();
    DrawRomPlace(s);
    Centred(s, BankCounterText(), 265, 129);
    DrawBevelBox(s, 240, 125, 50, 15, false);

    Centred(s, PaletteNumberText(), 189, 74);
    Centred(s, PaletteTotalText(), 189, 94);
    line(s, 181, 87, 196, 87, kTextColor);
    DrawBevelBox(s, 179, 70, 20, 34, false);

    SpriteNumberPlace(s, SpriteNumberText(), WidestSpriteNumberText(), 175);
    SpriteNumberPlace(s, LastSpriteText(), "", 195);
    line(s, kNumberX - 21, 187, kNumberX + 20, 187, kTextColor);

    DrawGameDescription(4, 129);
    DrawUnsavedMark();
    DrawBevelBox(s, 0, 125, 205, 15, false);
}

}  // namespace

std::string BankCounterText() {
    if (!HaveBanks()) return "--/--";
    return Format("%02d/%02d", EditorState.CurrentBank + 1, GameDriver.GfxDecodes);
}

std::string PaletteNumberText() {
    if (CurrentPlanes() < 0) return "--";
    return Format("%d", EditorState.CurrentPalette + 1);
}

std::string PaletteTotalText() {
    const int p = CurrentPlanes();
    if (p < 0) return "--";
    return Format("%d", GameDriver.PaletteCounts[p]);
}

std::string SpriteNumberText() {
    const GfxBank* bank = PanelBank();
    if (!bank) return "0x---";
    if (IsSprite(*bank, bank->hovered)) return Format("[0x%03x]", bank->hovered);
    if (bank->selected == -1) return " 0x??? ";
    return Format(" 0x%03x ", bank->selected);
}

std::string LastSpriteText() {
    const GfxBank* bank = PanelBank();
    // A bank without sprites has no last sprite to number.
    if (!bank || bank->total < 1) return "0x---";
    return Format("0x%03x", bank->total - 1);
}

std::string PlacedSpriteText() {
    const int n = PlacedSprite();
    return n < 0 ? "" : Format("sprite 0x%03x", n);
}

std::string SpriteFileText() {
    const int n = PlacedSprite();
    if (n < 0) return "";
    const std::string file = SpritePlaceFile(GameDriver, EditorState.CurrentBank, n);
    return file.empty() ? "in no ROM file" : file;
}

std::string SpriteOffsetText() {
    const int n = PlacedSprite();
    if (n < 0) return "";
    const std::string offset = SpritePlaceOffset(GameDriver, EditorState.CurrentBank, n);
    return offset.empty() ? "" : "at " + offset;
}

std::string GameDescriptionText(const std::string& description) {
    if (description.size() <= kDescriptionShown) return description;
    return description.substr(0, kDescriptionCut) + "...";
}

std::string GameNameText() {
    if (GameDriver.Description.empty()) return "No game loaded.";
    return GameDescriptionText(GameDriver.Description);
}

void DrawGameDescription(int x, int y) {
    textout_ex(gui_get_screen(), font, GameNameText().c_str(), x, y, kTextColor, kTextBack);
}

int StatusPanel(int msg, DIALOG* d, int) {
    switch (msg) {
        case MSG_START:
            d->d1 = -1;
            d->d2 = -1;
            break;
        case MSG_DRAW:
            // The panel has no area of its own, so the dialog manager does not
            // hide the pointer for it; a pointer left over the text would put
            // back stale pixels when it moves.
            {
                kit::HiddenMouse hidden;
                DrawPanel();
            }
            break;
        case MSG_IDLE: {
            const GfxBank* bank = PanelBank();
            if (!bank || (bank->hovered == d->d1 && bank->selected == d->d2)) break;
            d->d1 = bank->hovered;
            d->d2 = bank->selected;
            kit::HiddenMouse hidden;
            DrawPanel();
            if (d->dp) object_message(static_cast<DIALOG*>(d->dp), MSG_DRAW, 0);
            break;
        }
        default:
            break;
    }
    return D_O_K;
}
