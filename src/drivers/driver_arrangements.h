// Named arrangements kept in a driver file: sections "[Arrange1]",
// "[Arrange2]" ... with the keys bank (counted from 1), base, columns, rows,
// colcodes, rowcodes (numbers apart by blanks) and name. The loader, the
// catalogue and the listings do not read these sections; the editor and the
// batch program read them here, and saving one changes that section alone.
#pragma once

#include <string>
#include <vector>

#include "rom/arrangement.h"

class DriverKeys;

// Sections "[Arrange1]" to "[Arrange<kMaxArrangements>]" are read.
constexpr int kMaxArrangements = 999;

struct StoredArrangement {
    int number = 0;  // the N of "[ArrangeN]"
    Arrangement arrangement;
    // Why the section cannot be used ("bank 9 of 3"), empty when it can.
    std::string problem;
};

// Every [ArrangeN] section of the keys, by number. A section with a value
// out of range comes with its problem; missing code lists take the default
// codes. `banks` is the game's number of banks.
std::vector<StoredArrangement> ReadArrangements(const DriverKeys& keys, int banks);
// The same from the driver file at `path`; empty when it cannot be read.
std::vector<StoredArrangement> ReadArrangements(const std::string& path, int banks);

// The arrangement named `which`: its number from 1 (the N of its section)
// when `which` is all digits, else its name, letter case ignored. Null when
// there is none.
const StoredArrangement* FindArrangement(const std::vector<StoredArrangement>& list, const std::string& which);

// The keys of the section for `a`, in the order they are written.
std::vector<std::pair<std::string, std::string>> ArrangementKeys(const Arrangement& a);

// Keeps `a` in the driver file at `path` under its name: the section of
// the arrangement of that name (letter case ignored) is rewritten, or a new
// section numbered one past the highest is added; every other line and
// comment stays. The new file is read back before it replaces the old one.
// `banks` is the game's number of banks; `number` receives the section's
// number. False, with `error` saying why
// and the file as it was, when it cannot be read, has no room or cannot be
// written, or `a` has no name.
bool SaveArrangementToDriver(const std::string& path, const Arrangement& a, int banks, int& number,
                             std::string& error);
