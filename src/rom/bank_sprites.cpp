/*
 * Copies one sprite between a bank's bitmap and another bitmap, opening an undo step before any
 * pixels change.
 */
#include "rom/bank_sprites.h"

#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "undo/history.h"

void FetchSprite(const GameDriverRecord& game, int bank, int index, BITMAP* dest) {
    const GfxBank* b = BankRecord(const_cast<GameDriverRecord&>(game), bank);
    if (!dest || !b || !b->bitmap) return;
    UndoStep step(HistoryOf(game));
    // A destination other than the edit sprite is filled without an undo record.
    if (dest == EditorState.EditSprite.get()) step.EditSprite();
    if (!IsSprite(*b, index)) {
        clear_to_color(dest, kKitFace);
        return;
    }
    // Sprites stand side by side in the bank's bitmap: sprite 3 of width 16 starts at x 48.
    blit(b->bitmap.get(), dest, index * b->width, 0, 0, 0, b->width, b->height);
}

void StoreSprite(GameDriverRecord& game, int bank, int index, BITMAP* src) {
    GfxBank* b = BankRecord(game, bank);
    if (!src || !b || !b->bitmap || !IsSprite(*b, index)) return;
    UndoStep step(HistoryOf(game));
    step.BankSprite(bank, index);
    blit(src, b->bitmap.get(), 0, 0, index * b->width, 0, b->width, b->height);
    MarkSpritesChanged(*b, index, 1);
}
