// The driver catalogue of the selection dialog: one entry per driver file in
// "expdriv", "drivers" and the subdirectories of "drivers", with the long
// name, bank and palette counts, colour depths and origin of each, sorted by
// long name. Building it shows a progress panel and stops at a key press.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DriverKeys;

// Field limits of a catalogue entry.
constexpr size_t kMaxCataloguePath = 126;
constexpr size_t kMaxCatalogueName = 15;
constexpr size_t kMaxCatalogueDescription = 32;

// Where an entry came from (`dirTag`); k >= 0 is subdirectory k.
constexpr int kTagDrivers = -1;
constexpr int kTagExpdriv = -2;
constexpr int kTagSkipped = -3;

// `source` of ScanDriverFile: 0 counts, the others read.
constexpr int kSourceCount = 0;
constexpr int kSourceDrivers = -1;
constexpr int kSourceExpdriv = -2;
// Subdirectory k is source k + 1.

struct CatalogueEntry {
    std::string path;         // as the scan formed it, e.g. drivers/sub/mygame.ini
    std::string name;         // file name with extension, "???" when unusable
    std::string description;  // "Badly formatted file." or "Skipped." when unusable
    int32_t banks = 0;        // "Decode%d" sections with a start key, from 1 without gaps
    int32_t palettes = 0;     // "Palette%d" keys, from 1 without gaps
    int32_t dirTag = 0;
    int32_t depthFlags = 0;   // bit p-1 for each counted layout of p planes
};

extern std::vector<CatalogueEntry> DriverCatalogue;
extern int CatalogueCount;
extern int CatalogueSelection;

// Scans the driver directories into DriverCatalogue. False, after the alert
// "No drivers found or" / "driver directories not found", when no driver
// file exists. Within a directory files come in byte order of their names.
bool BuildCatalogue();

// The per-file step of BuildCatalogue (source 0 in the counting pass).
void ScanDriverFile(const std::string& path, int attributes, int source);

// Releases DriverCatalogue and SubdirNames.
void FreeCatalogue();

// The entry of one driver file as the reading pass fills it, without drawing
// or looking at the keyboard. `keys` is scratch space reused between files.
CatalogueEntry ReadCatalogueEntry(const std::string& path, int dirTag, DriverKeys& keys);

// The key press that cuts the scan short. By default Allegro's keypressed()
// and readkey(); tests and benchmarks put in their own. `waiting` is asked
// once before each file of the reading pass and once after the pass.
// Passing empty functions restores the default.
void SetCatalogueKeySource(std::function<bool()> waiting, std::function<void()> discard);
