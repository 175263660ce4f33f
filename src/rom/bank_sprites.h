// A sprite's trip between a bank of a game and a sprite-sized bitmap (the
// edit sprite, as a rule). Both record themselves in the edit history.
#pragma once

#include <allegro.h>

#include "model/game_model.h"

// Copies sprite `index` of bank `bank` into `dest`; a number that names no
// sprite clears `dest` to the kit's face colour. Nothing happens when the
// bank has no bitmap (it is not the current bank) or `dest` is null.
void FetchSprite(const GameDriverRecord& game, int bank, int index, BITMAP* dest);
// Copies `src` over sprite `index` of bank `bank` and marks the bank
// changed; nothing happens for a number that names no sprite, a bank
// without a bitmap or a null `src`.
void StoreSprite(GameDriverRecord& game, int bank, int index, BITMAP* src);
