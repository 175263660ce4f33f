// The command-line listings of the supported games: every driver file in
// "drivers" and its subdirectories (never "expdriv"), printed as a plain
// table, a full table, an HTML table or a list of each game's ROM files.
// They read the driver files with the light key reader and never touch the
// preferences file or the screen.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Field limits of a listing entry.
constexpr size_t kMaxListingPath = 127;
constexpr size_t kMaxListingName = 31;
constexpr size_t kListingNameDotSpan = 12;  // a '.' this early ends the name
constexpr size_t kMaxListingDescription = 126;

struct ListingEntry {
    std::string path;
    int32_t dirIndex = -1;    // -1 for "drivers", k for subdirectory k
    std::string name;         // "???" without a description (modes 2 and 3)
    std::string description;  // modes 2 and 3 only
};

extern std::vector<ListingEntry> ListingCatalogue;
extern int ListingCount;

// Modes of BuildListing.
constexpr int kListNames = 1;
constexpr int kListDescriptions = 2;
constexpr int kListRoms = 3;

// Scans and sorts ListingCatalogue by name (byte order). Mode 3 also writes
// each game's ROM block to `out` in scan order while it reads.
void BuildListing(int mode, std::ostream& out);
void BuildListing(int mode);
void FreeListing();

// The four listings, for -list, -listfull, -listhtml and -listroms; the
// forms without an argument write to standard output.
void ListGames(std::ostream& out);
void ListGamesFull(std::ostream& out);
void ListGamesHtml(std::ostream& out);
void ListGameRoms(std::ostream& out);
void ListGames();
void ListGamesFull();
void ListGamesHtml();
void ListGameRoms();
