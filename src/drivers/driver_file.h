// The driver file reader: a driver file (configuration-file syntax) becomes
// the game model, with every check of its values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/game_model.h"

// A number-list token holds at most this many characters.
constexpr size_t kMaxNumberToken = 15;

// Decimal-only conversion: leading blanks and a sign, digits up to the first
// non-digit, 0 without digits, clamped to the signed 32-bit range.
int32_t ParseDecimal(const char* text);

// Reads `key` of `section` of the current configuration as a list of decimal
// numbers separated by spaces. Returns false (count 0) when the key is absent
// or "None". At most `capacity` numbers are stored; `count` is the number of
// tokens found, so a caller can tell that the list was longer.
bool ParseNumberList(const char* section, const char* key, int32_t* values, int capacity,
                     int& count);

// The number of halvings of n before it reaches 1 (0 for n <= 1).
int Log2(int32_t n);

// Fill the model from the current configuration (the driver file).
bool ReadDriverFile();
bool LoadPalettes();
bool CreateBankBitmaps();

bool LoadGame(const std::string& path);
void FreeGame();
void ResetGame();
