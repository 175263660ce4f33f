/*
 * Builds the sorted driver list in two passes over one set of path lists. The counting pass adds
 * up the files, DriverCatalogue is sized to that total, and the reading pass fills it slot by slot
 * through ScanDriverFile; the result is then cut at the first skipped file and sorted. The passes
 * share the file-level counters and flags, which BuildCatalogue resets, so ScanDriverFile depends
 * on that order of calls and two scans cannot run at once.
 */
#include "drivers/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "drivers/driver_keys.h"
#include "drivers/driver_scan.h"
#include "drivers/subdirs.h"
#include "model/file_places.h"
#include "model/prompts.h"

std::vector<CatalogueEntry> DriverCatalogue;
int CatalogueCount = 0;
int CatalogueSelection = 0;

namespace {

int g_fileTotal = 0;
int g_entryCounter = 0;
// Slot of the first skipped file; it means something only while g_skipped is true.
int g_skipMark = 0;
bool g_skipped = false;
bool g_counted = false;
std::function<bool()> g_keyWaiting;
std::function<void()> g_discardKey;
CatalogueProgress g_silent;
// Never null: SetCatalogueProgress puts g_silent in place of nullptr, so calls through it need no
// check.
CatalogueProgress* g_progress = &g_silent;

DriverKeys& Keys() {
    static DriverKeys keys;
    return keys;
}

bool KeyWaiting() { return g_keyWaiting ? g_keyWaiting() : g_progress->KeyWaiting(); }

// When a key source was set without a discard function, nothing is discarded, and the progress's
// own key is left alone.
void DiscardKey() {
    if (g_discardKey)
        g_discardKey();
    else if (!g_keyWaiting)
        g_progress->DiscardKey();
}

// The part of a path the scan formed, after its last '/'.
std::string ScanFileName(const std::string& path) { return FileNamePart(path, "/"); }

// `source` is the value ScanDriverFile gets in the reading pass. `listed` keeps the counting pass
// from replacing paths that were picked beforehand.
struct DirectoryScan {
    std::string dir;
    int source;
    std::vector<std::string> paths;
    bool listed = false;  // the paths are chosen already
};

// The driver files of one directory; a path longer than an entry holds is
// left out, since a cut path would name another file.
std::vector<std::string> DriverPaths(const std::string& dir) {
    std::vector<std::string> paths;
    for (const std::string& name : DriverFileNames(dir)) {
        std::string path = dir + "/" + name;
        if (path.size() <= kMaxCataloguePath) paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

void SetCatalogueProgress(CatalogueProgress* progress) { g_progress = progress ? progress : &g_silent; }

void SetCatalogueKeySource(std::function<bool()> waiting, std::function<void()> discard) {
    g_keyWaiting = std::move(waiting);
    g_discardKey = std::move(discard);
}

CatalogueEntry ReadCatalogueEntry(const std::string& path, int dirTag, DriverKeys& keys) {
    CatalogueEntry entry;
    entry.path = path;
    entry.dirTag = dirTag;
    keys.Load(path);
    auto description = keys.Find("General", "Description");
    // A missing description and the literal "None" both make the file unusable; its entry goes
    // back with no banks, palettes or depths.
    if (!description || *description == "None") {
        entry.description = "Badly formatted file.";
        entry.name = "???";
        return entry;
    }
    entry.description = CutText(*description, kMaxCatalogueDescription);
    entry.name = CutText(ScanFileName(path), kMaxCatalogueName);
    char section[32];
    // The count doubles as the probe, so the first gap ends it: Decode1, Decode2 and Decode4 give
    // 2 banks.
    for (;;) {
        std::snprintf(section, sizeof section, "Decode%d", entry.banks + 1);
        if (!keys.Find(section, "start")) break;
        ++entry.banks;
        // A section without a plane count reads as 0: it still counts as a bank but sets no bit.
        // Four planes set bit 3, value 8. The shift is done unsigned because 32 planes need bit
        // 31.
        int planes = keys.Int(section, "planes", 0);
        // Bits 0 to 31 stand for 1 to 32 planes; other plane counts show no depth.
        if (planes >= 1 && planes <= 32)
            entry.depthFlags = static_cast<int32_t>(static_cast<uint32_t>(entry.depthFlags) |
                                                    (1u << (planes - 1)));
    }
    char key[32];
    for (;;) {
        std::snprintf(key, sizeof key, "Palette%d", entry.palettes + 1);
        if (!keys.Find("Palette", key)) break;
        ++entry.palettes;
    }
    return entry;
}

void ScanDriverFile(const std::string& path, int /*attributes*/, int source) {
    // g_fileTotal grows only after a whole directory is counted, so without g_counted the progress
    // would be told again for each file of the first one.
    if (g_fileTotal == 0 && !g_counted) {
        g_progress->Counting();
        g_counted = true;
    }
    if (source == kSourceCount) return;
    // Keeps a call beyond the sized catalogue from writing past its end.
    if (g_entryCounter >= static_cast<int>(DriverCatalogue.size())) return;

    CatalogueEntry& entry = DriverCatalogue[static_cast<size_t>(g_entryCounter)];
    if (!KeyWaiting()) {
        // Negative sources equal their tags (-1 and -2), while subdirectory sources start at 1 and
        // tags at 0: source 3 becomes tag 2.
        entry = ReadCatalogueEntry(path, source < 1 ? source : source - 1, Keys());
    } else {
        // The key stays waiting, so every later file is skipped as well.
        if (!g_skipped) {
            g_skipped = true;
            g_skipMark = g_entryCounter;
        }
        entry = CatalogueEntry{};
        entry.path = path;
        entry.name = "???";
        entry.description = "Skipped.";
        entry.dirTag = kTagSkipped;
    }
    ++g_entryCounter;
    g_progress->FileDone(entry, g_entryCounter, g_fileTotal, g_skipped);
}

bool BuildCatalogue() {
    g_progress->Begin();
    // Must run before the scans are put together, since they read SubdirCount and SubdirNames.
    BuildSubdirList();
    DriverCatalogue.clear();
    CatalogueCount = 0;
    CatalogueSelection = 0;
    g_fileTotal = 0;
    g_counted = false;

    std::vector<DirectoryScan> scans;
    if (DirectoryExists(kExpDrivDir)) scans.push_back({kExpDrivDir, kSourceExpdriv, {}});
    if (DirectoryExists(kDriversDir)) {
        scans.push_back({kDriversDir, kSourceDrivers, {}});
        for (int k = 0; k < SubdirCount; ++k)
            scans.push_back({std::string(kDriversDir) + "/" + SubdirNames[static_cast<size_t>(k)],
                             k + 1, {}});
    }
    // The installed pack counts as drivers/ itself, less the files the
    // user's drivers/ holds under the same names.
    if (const std::string installed = InstalledDriversDir(); !installed.empty()) {
        DirectoryScan pack{installed, kSourceDrivers, {}, true};
        for (const std::string& name : InstalledOnlyDriverFileNames(kDriversDir))
            if (std::string path = installed + "/" + name; path.size() <= kMaxCataloguePath)
                pack.paths.push_back(std::move(path));
        scans.push_back(std::move(pack));
    }

    // Counting pass. The file lists are kept for the reading pass, so both
    // passes see the same files even if the directories change meanwhile.
    for (DirectoryScan& scan : scans) {
        // Counting only lists names; no driver file is opened until the reading pass.
        if (!scan.listed) scan.paths = DriverPaths(scan.dir);
        for (const std::string& path : scan.paths) ScanDriverFile(path, 0, kSourceCount);
        g_fileTotal += static_cast<int>(scan.paths.size());
    }

    if (g_fileTotal == 0) {
        g_progress->End();
        ShowAlert("No drivers found or", "driver directories not found", "", "Bummin!", nullptr, 0,
                  0);
        return false;
    }

    try {
        DriverCatalogue.resize(static_cast<size_t>(g_fileTotal));
    } catch (const std::bad_alloc&) {
        // Too little memory gives an empty catalogue but still returns true, as false stands for
        // no driver files found.
        DriverCatalogue.clear();
        g_progress->End();
        return true;
    }
    g_progress->Scanning(g_fileTotal);

    // Reading pass.
    g_entryCounter = 0;
    // The counting pass does not touch these, so they may still hold the values of an earlier
    // scan.
    g_skipMark = 0;
    g_skipped = false;
    for (const DirectoryScan& scan : scans)
        for (const std::string& path : scan.paths) ScanDriverFile(path, 0, scan.source);

    // The key is taken only now; taking it during the pass would let the files after it be read
    // again.
    if (KeyWaiting()) DiscardKey();
    // A key that came before the fifth file leaves a mark of 4, and the first four entries stay.
    // The cut must precede the sort, because the mark is a position in scan order.
    DriverCatalogue.resize(static_cast<size_t>(g_skipped ? g_skipMark : g_entryCounter));
    CatalogueCount = static_cast<int>(DriverCatalogue.size());
    // Entries with equal descriptions keep their scan order: expdriv, drivers, its subdirectories,
    // then the installed pack. The comparison is by bytes, so "Z" sorts before "a".
    std::stable_sort(DriverCatalogue.begin(), DriverCatalogue.end(),
                     [](const CatalogueEntry& a, const CatalogueEntry& b) {
                         return a.description < b.description;
                     });
    g_progress->End();
    return true;
}

void FreeCatalogue() {
    DriverCatalogue.clear();
    // clear() alone would keep the memory reserved.
    DriverCatalogue.shrink_to_fit();
    CatalogueCount = 0;
    CatalogueSelection = 0;
    FreeSubdirList();
}
