/*
 * Changes the edit sprite and moves it to and from the clipboards. Drawing, flips, turns and rolls
 * go through ApplySpriteOp, with OnEditSprite as the route from the menu commands, while LifeStep
 * and PasteSprite change the pixels on their own. Each of these registers the edit sprite with an
 * UndoStep before touching a pixel. The sprite clipboard is a bitmap of its own, so later edits
 * leave the copy alone.
 */
#include "editor/sprite_ops.h"

#include <utility>

#include "editor/commands.h"
#include "editor/sprite_transforms.h"
#include "export/bank_picture.h"
#include "export/picture_clipboard.h"
#include "export/picture_dialogs.h"
#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "palette/palette_view.h"
#include "undo/history.h"
#include "widgets/pointers.h"

int32_t LifeGeneration = 0;
BitmapPtr SpriteClipboard;

namespace {

bool Inside(const BITMAP* sprite, int x, int y) {
    return x >= 0 && y >= 0 && x < sprite->w && y < sprite->h;
}

// The position (0, 0) is a filler: the operations sent here work on the whole sprite and never
// read it.
int OnEditSprite(SpriteOp op) {
    ApplySpriteOp(op, EditorState.EditSprite.get(), 0, 0);
    return D_REDRAW;
}

}  // namespace

void ApplySpriteOp(SpriteOp op, BITMAP* sprite, int x, int y) {
    if (!sprite) return;
    UndoStep step;
    // The picks change only the two colours, and a sprite other than the edit sprite does not
    // belong in this step, so neither is registered.
    if (sprite == EditorState.EditSprite.get() && op != PickLeft && op != PickRight) step.EditSprite();
    // Only colours the bank can store go into the sprite, whatever set the
    // two colours.
    const int left = ViewColor(EditorState.LeftColor), right = ViewColor(EditorState.RightColor);
    switch (op) {
        case Clear: ClearSprite(sprite, right); break;
        case PlotLeft:
        case PlotRight:
            if (Inside(sprite, x, y)) putpixel(sprite, x, y, op == PlotLeft ? left : right);
            break;
        case FillLeft:
        case FillRight:
            if (Inside(sprite, x, y)) floodfill(sprite, x, y, op == FillLeft ? left : right);
            break;
        case PickLeft:
            // Outside the bitmap getpixel gives -1, which must not become a drawing colour; hence
            // the check first.
            if (Inside(sprite, x, y)) EditorState.LeftColor = ViewColor(getpixel(sprite, x, y));
            break;
        case PickRight:
            if (Inside(sprite, x, y)) EditorState.RightColor = ViewColor(getpixel(sprite, x, y));
            break;
        case FlipVertical: FlipSpriteVertical(sprite); break;
        case FlipHorizontal: FlipSpriteHorizontal(sprite); break;
        // The right colour fills what a turn leaves uncovered, such as the corners after 45
        // degrees.
        case Rotate90: RotateSprite90(sprite, right); break;
        case Rotate45: RotateSprite45(sprite, right); break;
        case RollUp: RollSpriteUp(sprite, right); break;
        case RollDown: RollSpriteDown(sprite, right); break;
        case RollLeft: RollSpriteLeft(sprite, right); break;
        case RollRight: RollSpriteRight(sprite, right); break;
    }
}

int LifeStep() {
    BITMAP* sprite = EditorState.EditSprite.get();
    if (!sprite) return D_O_K;
    UndoStep step;
    step.EditSprite();
    // With 16 colours a cell climbs to kColorBase + 15 at most. A failed step leaves the sprite as
    // it was, so the counter stays too.
    if (!StepSpriteLife(sprite, PaletteView.count)) return D_O_K;
    // Wraps around instead of overflowing after 2^31 steps.
    LifeGeneration = static_cast<int32_t>(static_cast<uint32_t>(LifeGeneration) + 1u);
    return D_REDRAW;
}

void ShowLifeGeneration() {
    BITMAP* target = gui_get_screen();
    if (!target) return;
    scare_mouse();
    // Zeros pad the number to seven digits, so 42 prints as 0000042 and covers the number drawn
    // before it.
    textprintf_ex(target, font, 261, 4, kKitText, kKitFace, "%07ld ", static_cast<long>(LifeGeneration));
    unscare_mouse();
}

void CopySprite() {
    BITMAP* sprite = EditorState.EditSprite.get();
    if (!sprite) return;
    // The old clipboard stays when no new bitmap can be made.
    BitmapPtr copy(create_bitmap_ex(8, sprite->w, sprite->h));
    if (!copy) return;
    blit(sprite, copy.get(), 0, 0, 0, 0, sprite->w, sprite->h);
    SpriteClipboard = std::move(copy);
    // Paint programs get the sprite as the bank pictures show it.
    if (BitmapPtr picture = MakeBankPicture(sprite, sprite->w, sprite->h, 1, 1)) {
        PALETTE palette;
        DisplayPictureColors(palette);
        OfferPictureToClipboard(picture.get(), palette);
    }
}

void PasteSprite() {
    BITMAP* sprite = EditorState.EditSprite.get();
    if (!sprite) return;
    // The desktop clipboard's picture comes first: another program's, or
    // this program's last copy (a sprite or an arrangement). The sprite
    // clipboard serves when it holds none (no X server, text only).
    PALETTE palette;
    DisplayPictureColors(palette);
    ShowBusyPointer();
    const ClipboardPicture picture =
        TakeClipboardPicture(sprite->w, sprite->h, palette, PaletteView.count);
    ShowModePointer();
    // A refused picture ends the paste with its reason; the sprite clipboard does not step in for
    // it.
    if (picture.status == ClipboardPictureStatus::Refused) {
        ShowPictureLoadError(picture.problem);
        return;
    }
    // Only borrowed: picture or SpriteClipboard keeps the bitmap, and both outlast the blit. The
    // blit clips to the source, so an 8 by 8 copy pasted into a 16 by 16 sprite replaces just its
    // top left quarter.
    BITMAP* source = picture.pixels ? picture.pixels.get() : SpriteClipboard.get();
    if (!source) return;
    {
        // The inner block ends the undo step before the notice below opens.
        UndoStep step;
        step.EditSprite();
        blit(source, sprite, 0, 0, 0, 0, sprite->w, sprite->h);
    }
    if (picture.inexact > 0) ShowNearestColorsNotice(picture.inexact);
}

void FreeSpriteClipboard() { SpriteClipboard.reset(); }

int CopySpriteCommand() {
    CopySprite();
    return D_O_K;
}

int PasteSpriteCommand() {
    PasteSprite();
    return D_REDRAW;
}

int ClearCommand() { return OnEditSprite(Clear); }
int FlipHorizontalCommand() { return OnEditSprite(FlipHorizontal); }
int FlipVerticalCommand() { return OnEditSprite(FlipVertical); }
int Rotate90Command() { return OnEditSprite(Rotate90); }
int Rotate45Command() { return OnEditSprite(Rotate45); }
int RollLeftCommand() { return OnEditSprite(RollLeft); }
int RollDownCommand() { return OnEditSprite(RollDown); }
int RollUpCommand() { return OnEditSprite(RollUp); }
int RollRightCommand() { return OnEditSprite(RollRight); }
int LifeCommand() { return LifeStep(); }
