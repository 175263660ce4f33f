// The key reader with the listings: one input is one driver file in
// "drivers" (and a copy in a subdirectory). What must hold: every listing
// and the catalogue agree on whether the file has a description, the full
// listing names the file once in each directory, and the reader finds
// every key the same way twice; token lists and cut texts keep their limits
// whether the text format is single bytes or UTF-8.
#include <sys/stat.h>

#include <allegro.h>

#include <sstream>
#include <string>
#include <vector>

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
    // An unusable file has both marks: a usable one may describe itself in
    // the very words of the message.
    const bool bad = entry.description == "Badly formatted file." && entry.name == "???";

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
    // In either text format token lists keep their limit and hold no empty
    // token, a cut text is a prefix within its limit, and a read cut short
    // finds no key the whole file lacks.
    for (int format : {U_UTF8, U_ASCII}) {
        set_uformat(format);
        DriverKeys whole;
        whole.Parse(bytes);
        for (const char* section : {"General", "Layout", "Decode1", "GraphicsRoms", "Palette", "Crc"})
            for (const char* key : {"Description", "planeoffsets", "xoffsets", "Rom1", "Palette1"}) {
                const std::vector<std::string_view> tokens = whole.Tokens(section, key);
                fuzz::Check(tokens.size() <= static_cast<size_t>(kMaxListTokens), "too many tokens");
                for (std::string_view t : tokens) fuzz::Check(!t.empty(), "an empty token");
                if (auto value = whole.Find(section, key)) {
                    const std::string cut = CutText(*value, kMaxCatalogueDescription);
                    fuzz::Check(cut.size() <= kMaxCatalogueDescription && value->substr(0, cut.size()) == cut,
                                "a cut text is not a prefix within its limit");
                }
            }
        DriverKeys prefix;
        prefix.Load("drivers/a.ini", 1 + size / 2);
        fuzz::Check(prefix.EntryCount() <= whole.EntryCount(), "a cut read found more keys than the file");
    }
    return 0;
}
