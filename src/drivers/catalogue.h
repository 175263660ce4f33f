// The driver catalogue of the selection dialog: one entry per driver file in
// "expdriv", "drivers" and the subdirectories of "drivers", with the long
// name, bank and palette counts, colour depths and origin of each, sorted by
// long name. The scan itself touches neither the screen nor the keyboard:
// it reports its progress to a CatalogueProgress, which the editor gives a
// panel and a key that stops the scan.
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

// What the scan tells while it runs, and how it learns that the user wants
// it cut short. Every method does nothing by default.
class CatalogueProgress {
public:
    virtual ~CatalogueProgress() = default;
    virtual void Begin() {}               // the scan starts
    virtual void Counting() {}            // the first driver file is counted
    virtual void Scanning(int /*total*/) {}  // the reading pass of `total` files starts
    // Asked before each file of the reading pass and once after it: true
    // skips the file and every later one.
    virtual bool KeyWaiting() { return false; }
    virtual void DiscardKey() {}
    // File `done` of `total` has been read (or skipped, `skipped` true).
    virtual void FileDone(const CatalogueEntry& /*entry*/, int /*done*/, int /*total*/,
                          bool /*skipped*/) {}
    virtual void End() {}                 // before the scan's alert, and at its end
};

// The progress BuildCatalogue reports to; nullptr (the start) for none.
void SetCatalogueProgress(CatalogueProgress* progress);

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

// The key press that cuts the scan short, in place of the progress's own.
// `waiting` is asked once before each file of the reading pass and once
// after the pass. Passing empty functions restores the progress's.
void SetCatalogueKeySource(std::function<bool()> waiting, std::function<void()> discard);
