// The key reader with the listings: one input is one driver file in
// "drivers" (and a copy in a subdirectory). What must hold: every listing
// and the catalogue agree on whether the file has a description, the full
// listing names the file once in each directory, and the reader finds
// every key the same way twice.
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "drivers/catalogue.h"
#include "drivers/driver_keys.h"
#include "drivers/listings.h"
#include "support.h"
#include "model/preferences.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    mkdir("drivers", 0755);
    mkdir("drivers/sub", 0755);
    Preferences.Driver_Subdirs = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile("drivers/a.ini", bytes);
    fuzz::WriteFile("drivers/sub/b.ini", bytes);

    DriverKeys keys;
    const CatalogueEntry entry = ReadCatalogueEntry("drivers/a.ini", kTagDrivers, keys);
    const bool bad = entry.description == "Badly formatted file.";

    std::ostringstream out;
    BuildListing(kListDescriptions, out);
    fuzz::Check(ListingCount == 2, "the listing lost a file");
    for (const ListingEntry& listed : ListingCatalogue)
        fuzz::Check((listed.description == "Badly formatted file." && listed.name == "???") == bad,
                    "the full listing and the catalogue disagree");
    FreeListing();
    std::ostringstream full, roms, names;
    ListGamesFull(full);
    ListGameRoms(roms);
    ListGames(names);
    fuzz::Check(names.str().find("Total ROM sets supported:  2\n") != std::string::npos,
                "the plain listing lost a file");
    fuzz::Check(Count(roms.str(), "\n\n") >= 2, "the ROM listing lost a game");

    // The same bytes parsed from memory give the same answers.
    DriverKeys again;
    again.Parse(bytes);
    for (const char* section : {"General", "Layout", "Decode1", "GraphicsRoms", "Palette"})
        for (const char* key : {"Description", "GfxDecodes", "start", "Rom1", "Palette1"})
            fuzz::Check(keys.Find(section, key) == again.Find(section, key) || keys.Truncated(),
                        "a file and its bytes read differently");
    return 0;
}
