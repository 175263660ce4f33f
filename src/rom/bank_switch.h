// The codec over a game: only the current bank has a bitmap. A bank's job
// comes from its layout and the game's orientation; switching banks stores
// the old bank into the ROM image when something was stored into it and
// decodes the new one.
#pragma once

#include "model/game_model.h"
#include "rom/decode.h"

// The job of bank `bank` of a game.
DecodeJob BankJob(const GameDriverRecord& game, int bank);

// Decodes bank `bank` of a game into its bitmap; the bank then counts as
// unchanged.
CodecResult DecodeBank(GameDriverRecord& game, int bank);

// Makes showBank the bank with a bitmap: makes its bitmap, encodes
// storeBank (unless -1) into the ROM image, releases every other bank's
// bitmap and decodes showBank. A bank nobody stored into since it was
// decoded is not encoded again: its bitmap holds exactly what the ROM image
// says, so a switch costs one decode. False, after an error box, when the
// bitmap cannot be made or the store or the decode fails; the banks then
// stay as they were, and a bank that could not be stored keeps its bitmap
// and its edits.
[[nodiscard]] bool SwitchBank(GameDriverRecord& game, int storeBank, int showBank);
[[nodiscard]] bool SwitchBank(int storeBank, int showBank);  // of GameDriver

// Encodes bank `bank` of a game into the ROM image, changed or not; the
// bank then counts as unchanged.
CodecResult EncodeBank(GameDriverRecord& game, int bank);
