// The driver file reader: a driver file (configuration-file syntax) becomes
// the game model, with every check of its values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/game_model.h"

class DriverKeys;

// A number-list token holds at most this many characters.
constexpr size_t kMaxNumberToken = 15;

// Decimal-only conversion: leading blanks and a sign, digits up to the first
// non-digit, 0 without digits, clamped to the signed 32-bit range.
int32_t ParseDecimal(const char* text);

// Reads `key` of `section` as a list of decimal numbers separated by spaces.
// Returns false (count 0) when the key is absent or "None". At most
// `capacity` numbers are stored; `count` is the number of tokens found, so a
// caller can tell that the list was longer.
bool ParseNumberList(const DriverKeys& keys, const char* section, const char* key, int32_t* values,
                     int capacity, int& count);

// The number of halvings of n before it reaches 1 (0 for n <= 1).
int Log2(int32_t n);

// The reader's steps on a model record of their own. Each shows its message
// and leaves `game` empty when it fails.
// Fills `game` from the keys of a driver file, LoadPalettes being the last step.
bool ReadDriverFile(const DriverKeys& keys, GameDriverRecord& game);
// Reads only the section GraphicsRoms into game.GfxRoms, with the checks
// ReadDriverFile makes of it.
bool ReadGraphicsRoms(const DriverKeys& keys, GameDriverRecord& game);
// Builds the palette groups from the layouts and the section Palette.
bool LoadPalettes(const DriverKeys& keys, GameDriverRecord& game);
// Checks that every bank's bitmap can be made ("CreateBitmap failed" when a
// bank is larger than a bitmap may be). Only the current bank has a
// bitmap: bank switching makes it when the bank becomes current.
bool CreateBankBitmaps(GameDriverRecord& game);
// Which step of LoadGame failed: the driver file (read or checked), or the
// ROM files it names.
enum class LoadFailure { None, Driver, RomSet };
// Reads the driver file at `path` into `game`, loads its ROM set along
// `romPath` and decodes bank 0. `failure`, when given, tells which step
// failed.
bool LoadGame(const std::string& path, const std::string& romPath, GameDriverRecord& game,
              LoadFailure* failure = nullptr);

// The same on GameDriver: the driver file is GameDriver.DriverPath, the ROM
// path Preferences.ROMPath.
bool ReadDriverFile();
bool LoadPalettes();
bool CreateBankBitmaps();
bool LoadGame(const std::string& path, LoadFailure* failure = nullptr);

// Releases a model record and leaves it empty.
void ReleaseModel(GameDriverRecord& game);
void FreeGame();
void ResetGame();
