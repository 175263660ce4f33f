// Telling which game a ROM file belongs to: the CRC32 and size of files,
// of the files of folders and of the members of zip files, compared with
// every ROM file that a driver's [Crc] section describes. The result says
// what each file is and, per game found, which of its files are missing;
// each front end prints it its own way.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/game_model.h"
#include "rom/rom_crc.h"

// One ROM file a driver describes with its CRC32.
struct KnownRom {
    std::string game;  // the driver file's name without extension
    std::string rom;   // the file's name in [GraphicsRoms]
    int64_t size = 0;
    uint32_t crc = 0;
};

// The ROM files of every driver with a [Crc] section.
class RomCatalogue {
public:
    // Adds the ROM files of `roms` that `crcs` gives a CRC32 (a file listed
    // twice once).
    void Add(const std::string& game, const std::vector<GfxRom>& roms, const std::vector<RomCrc>& crcs);
    // The ROM files of that CRC32 and size, in the order they were added.
    std::vector<const KnownRom*> Matches(uint32_t crc, int64_t size) const;
    // Whether any ROM file has `size` bytes: a file of another size needs
    // no reading.
    bool AnyOfSize(int64_t size) const { return sizes_.count(size) != 0; }
    // The ROM names of `game` that have a CRC32, in driver order.
    const std::vector<std::string>& RomsOf(const std::string& game) const;
    size_t GameCount() const { return romsOf_.size(); }

private:
    static uint64_t Key(uint32_t crc, int64_t size) { return static_cast<uint64_t>(size) << 32 | crc; }
    std::vector<KnownRom> roms_;
    std::unordered_multimap<uint64_t, size_t> byKey_;
    std::unordered_set<int64_t> sizes_;
    std::map<std::string, std::vector<std::string>> romsOf_;
};

// Every game's driver file (EveryGameDriver) read once through the key
// reader. Driver files that cannot be read or have no [Crc] are left out
// without a message.
RomCatalogue ReadRomCatalogue();

// What one path, file or member of a zip file is.
enum class FileVerdict {
    Matched,     // the ROM files of `matches`
    NoGame,      // no ROM file of any driver
    Unreadable,  // reading it failed (a damaged member)
    NotFound,    // a path given that names nothing
    NotAZip,     // a ".zip" file that is not a zip that can be read
};
struct IdentifiedFile {
    std::string path;    // the file, or the zip file the member is in
    std::string member;  // the member's name; empty for a file
    FileVerdict verdict = FileVerdict::NoGame;
    std::vector<KnownRom> matches;
};

// The files found of one game, and those of its files that were not.
struct GameSet {
    std::string game;
    std::vector<std::string> lacking;
};

struct Identification {
    std::vector<IdentifiedFile> files;  // in the order of the paths, a folder's sorted
    std::vector<GameSet> games;         // by name
    // Every file matched a ROM file and every path could be read.
    bool AllIdentified() const;
};

// Identifies the files at `paths`: a file, every file of a folder and of its
// folders (not the backup and patch directories the editor makes), every
// member of a zip file (a name ending in ".zip"). Every file is read at most
// once, and only when some ROM file has its size.
Identification IdentifyPaths(const std::vector<std::string>& paths, const RomCatalogue& catalogue);

// The lines of the result: one per file or member ("PATH: GAME ROM", more
// matches after ", ", "PATH: no game", "ZIP/MEMBER: ..." for a member), then
// one per game found ("GAME: complete set" or "GAME: incomplete set, lacks
// ROM ROM ..."). Control characters of names are written as '?'.
void WriteIdentification(const Identification& result, std::ostream& out);

// The command of both front ends, once they have checked that there are
// paths: IdentifyPaths written to `out`. The exit status: 0 when everything
// was identified, else 1.
int RunIdentify(const std::vector<std::string>& paths, const RomCatalogue& catalogue, std::ostream& out,
                std::ostream& err);

// The game other than `game` whose files the ROM files of `game` are, when
// every file that `differ` names matches that game's (by CRC32 and size);
// of several, the one that most of the set's files match. Empty when none.
std::string GameTheFilesAreFor(const GameDriverRecord& game, const std::vector<std::string>& differ,
                               const RomCatalogue& catalogue);
// The same against the catalogue of every driver.
std::string GameTheFilesAreFor(const GameDriverRecord& game, const std::vector<std::string>& differ);
