/*
 * Matches files against the CRC32s and sizes that driver files list. ReadRomCatalogue fills a
 * RomCatalogue; IdentifyPaths runs an Identifier over the paths, which appends a verdict per file
 * or zip member, then groups the matches by game to find what each set lacks. WriteIdentification
 * prints that result and RunIdentify turns it into an exit status. GameTheFilesAreFor starts from
 * a loaded game's files instead and looks for another game that owns them.
 */
#include "drivers/rom_identify.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "drivers/game_lookup.h"
#include "drivers/rom_crc_list.h"
#include "model/prompts.h"
#include "model/text.h"
#include "rom/game_paths.h"
#include "rom/zip_archive.h"

namespace fs = std::filesystem;

namespace {

// Driver files that cannot be read say nothing while the catalogue is made:
// identify is about the user's files, not about the pack.
class QuietPrompts : public PromptResponder {
public:
    int Alert(const std::string&, const std::string&, const std::string&, const std::string&,
              const std::string&) override {
        return 1;
    }
    bool SelectFile(const std::string&, std::string&, const std::string&) override { return false; }
};

// Swaps in the silent responder for its lifetime and puts the earlier one back on every way out of
// the scope. It is not copyable because the responder in use points into this very object.
class QuietScope {
public:
    QuietScope() : saved_(GetPromptResponder()) { SetPromptResponder(&quiet_); }
    ~QuietScope() { SetPromptResponder(saved_); }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    QuietPrompts quiet_;
    PromptResponder* saved_;
};

// Names as they may be shown on a terminal.
std::string Printable(std::string text) {
    // The cast keeps bytes from 0x80 up, which are negative where char is signed, from counting as
    // control characters.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// Walks paths and appends to a result it does not own; catalogue and result must outlive it. Path
// sends directories to Folder and the rest to File, which passes names ending in .zip on to Zip,
// so zip files inside folders are opened too.
class Identifier {
public:
    Identifier(const RomCatalogue& catalogue, Identification& result) : catalogue_(catalogue), result_(result) {}

    void Path(const std::string& path) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        // An error while asking for the status is reported as NotFound as well.
        if (ec || !fs::exists(status)) return Add(path, "", FileVerdict::NotFound);
        if (fs::is_directory(status)) return Folder(path);
        File(path);
    }

private:
    void Add(const std::string& path, const std::string& member, FileVerdict verdict,
             std::vector<KnownRom> matches = {}) {
        result_.files.push_back({path, member, verdict, std::move(matches)});
    }

    void Matches(const std::string& path, const std::string& member, uint32_t crc, int64_t size) {
        std::vector<KnownRom> found;
        for (const KnownRom* rom : catalogue_.Matches(crc, size)) found.push_back(*rom);
        const FileVerdict verdict = found.empty() ? FileVerdict::NoGame : FileVerdict::Matched;
        Add(path, member, verdict, std::move(found));
    }

    void Folder(const std::string& path) {
        std::vector<std::string> files;
        std::error_code ec;
        fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
        // The error code overloads keep the walk from throwing. When it breaks off early, the
        // files gathered so far are still identified.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code typeError;
            // An entry whose type cannot be read is neither a directory nor a regular file here
            // and is passed over.
            if (it->is_directory(typeError)) {
                // The editor's own backups and patches are not the user's set.
                const std::string name = it->path().filename().string();
                if (EqualsFolded(name, kBackupDirName) || EqualsFolded(name, kPatchDirName))
                    it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(typeError)) files.push_back(it->path().string());
        }
        // The iterator gives entries in no specified order; sorting makes the report repeatable.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) File(file);
    }

    void File(const std::string& path) {
        if (HasExtension(path, ".zip")) return Zip(path);
        std::error_code ec;
        const uintmax_t size = fs::file_size(path, ec);
        if (ec) return Add(path, "", FileVerdict::Unreadable);
        // A file of a size no ROM file has is not read at all.
        if (!catalogue_.AnyOfSize(static_cast<int64_t>(size))) return Add(path, "", FileVerdict::NoGame);
        int64_t length = 0;
        const std::optional<uint32_t> crc = FileCrc32(path, &length);
        if (!crc) return Add(path, "", FileVerdict::Unreadable);
        // The lookup uses the length FileCrc32 reports, not the size asked for earlier.
        Matches(path, "", *crc, length);
    }

    // A zip that opens gets one entry per member and none of its own, so one without members
    // leaves nothing in the result.
    void Zip(const std::string& path) {
        std::unique_ptr<ZipArchive> zip = ZipArchive::Open(path);
        if (!zip) return Add(path, "", FileVerdict::NotAZip);
        for (const ZipMember& member : zip->Members()) {
            // The catalogue keeps signed sizes; the cap stops a huge unsigned size from turning
            // negative.
            const int64_t size = static_cast<int64_t>(std::min<uint64_t>(member.size, INT64_MAX));
            if (!catalogue_.AnyOfSize(size)) {
                Add(path, member.name, FileVerdict::NoGame);
                continue;
            }
            // Read whole, the member is known to have the CRC32 it claims.
            const ZipRead read = zip->ReadBlocks(member, member.size, [](const uint8_t*, size_t) {});
            if (read != ZipRead::Ok) {
                Add(path, member.name, FileVerdict::Unreadable);
                continue;
            }
            Matches(path, member.name, member.crc, size);
        }
    }

    const RomCatalogue& catalogue_;
    Identification& result_;
};

}  // namespace

// Sizes come from `roms`, joined to `crcs` by name; a CRC32 whose name is not in `roms` is
// dropped. roms_, byKey_ and sizes_ must grow together. byKey_ holds indexes rather than pointers
// because roms_ moves its elements as it grows.
void RomCatalogue::Add(const std::string& game, const std::vector<GfxRom>& roms, const std::vector<RomCrc>& crcs) {
    std::vector<std::string>& names = romsOf_[game];
    for (const RomCrc& crc : crcs) {
        // The first CRC32 of a name stays, also when an earlier call for the same game added it.
        if (std::find(names.begin(), names.end(), crc.name) != names.end()) continue;
        auto rom = std::find_if(roms.begin(), roms.end(), [&](const GfxRom& r) { return r.name == crc.name; });
        if (rom == roms.end()) continue;
        names.push_back(crc.name);
        roms_.push_back({game, crc.name, rom->size, crc.crc});
        byKey_.emplace(Key(crc.crc, rom->size), roms_.size() - 1);
        sizes_.insert(rom->size);
    }
    // The operator[] above made an entry already; left empty, it would count in GameCount as a
    // game with CRC32s.
    if (names.empty()) romsOf_.erase(game);
}

// The pointers returned lead into roms_, so a later Add can make them invalid.
std::vector<const KnownRom*> RomCatalogue::Matches(uint32_t crc, int64_t size) const {
    std::vector<size_t> found;
    auto [first, last] = byKey_.equal_range(Key(crc, size));
    for (auto it = first; it != last; ++it) found.push_back(it->second);
    // Equal keys come out of the hash map in no set order. Indexes rise in the order of adding, so
    // sorting them restores it.
    std::sort(found.begin(), found.end());
    std::vector<const KnownRom*> roms;
    for (size_t i : found) roms.push_back(&roms_[i]);
    return roms;
}

// An unknown game gets a shared empty list, which lets the function return a reference without
// adding to the map.
const std::vector<std::string>& RomCatalogue::RomsOf(const std::string& game) const {
    static const std::vector<std::string> kNone;
    auto it = romsOf_.find(game);
    return it == romsOf_.end() ? kNone : it->second;
}

RomCatalogue ReadRomCatalogue() {
    QuietScope quiet;
    RomCatalogue catalogue;
    DriverKeys keys;
    for (const std::string& path : EveryGameDriver()) {
        // A new record per driver, so the ROM list of one cannot carry over into the next.
        GameDriverRecord scratch;
        if (!keys.Load(path) || !ReadGraphicsRoms(keys, scratch)) continue;
        const std::vector<RomCrc> crcs = ReadRomCrcs(keys, scratch.GfxRoms);
        if (crcs.empty()) continue;
        const std::string file = FileNamePart(path);
        // The name is cut at its first dot: "abc.x.dat" becomes "abc". Without a dot find gives
        // npos and the whole name stays.
        catalogue.Add(file.substr(0, file.find('.')), scratch.GfxRoms, crcs);
    }
    return catalogue;
}

// True for an empty list too, so an empty folder alone gives exit status 0 in RunIdentify.
bool Identification::AllIdentified() const {
    for (const IdentifiedFile& file : files)
        if (file.verdict != FileVerdict::Matched) return false;
    return true;
}

Identification IdentifyPaths(const std::vector<std::string>& paths, const RomCatalogue& catalogue) {
    Identification result;
    Identifier identifier(catalogue, result);
    for (const std::string& path : paths) identifier.Path(path);

    // The set counts a ROM found in two places once, and the map brings the games out by name. A
    // file that belongs to several games counts for each of them.
    std::map<std::string, std::set<std::string>> found;
    for (const IdentifiedFile& file : result.files)
        for (const KnownRom& rom : file.matches) found[rom.game].insert(rom.rom);
    for (const auto& [game, names] : found) {
        GameSet set{game, {}};
        for (const std::string& rom : catalogue.RomsOf(game))
            if (!names.count(rom)) set.lacking.push_back(rom);
        result.games.push_back(std::move(set));
    }
    return result;
}

void WriteIdentification(const Identification& result, std::ostream& out) {
    for (const IdentifiedFile& file : result.files) {
        out << Printable(file.member.empty() ? file.path : file.path + "/" + file.member) << ": ";
        switch (file.verdict) {
            case FileVerdict::Matched:
                for (size_t i = 0; i < file.matches.size(); ++i)
                    out << (i ? ", " : "") << file.matches[i].game << ' ' << Printable(file.matches[i].rom);
                break;
            case FileVerdict::NoGame: out << "no game"; break;
            case FileVerdict::Unreadable: out << "cannot be read"; break;
            case FileVerdict::NotFound: out << "not found"; break;
            case FileVerdict::NotAZip: out << "not a zip file that can be read"; break;
        }
        out << '\n';
    }
    for (const GameSet& set : result.games) {
        out << set.game << ": ";
        if (set.lacking.empty()) {
            out << "complete set\n";
            continue;
        }
        out << "incomplete set, lacks";
        for (const std::string& rom : set.lacking) out << ' ' << Printable(rom);
        out << '\n';
    }
}

int RunIdentify(const std::vector<std::string>& paths, const RomCatalogue& catalogue, std::ostream& out,
                std::ostream& err) {
    // Only a warning: the run goes on, though no file can match then.
    if (catalogue.GameCount() == 0) err << "No driver file gives the CRC32s of its ROM files.\n";
    const Identification result = IdentifyPaths(paths, catalogue);
    WriteIdentification(result, out);
    return result.AllIdentified() ? 0 : 1;
}

std::string GameTheFilesAreFor(const GameDriverRecord& game, const std::vector<std::string>& differ,
                               const RomCatalogue& catalogue) {
    // For each other game, the files of this set that are its files.
    std::map<std::string, std::set<std::string>> filesOf;
    std::set<std::string> seen;
    for (const GfxRom& rom : game.GfxRoms) {
        // A file listed under several entries is looked up once.
        if (!seen.insert(rom.name).second) continue;
        const std::optional<RomFileFacts> facts = OriginalRomFacts(game, rom.name);
        if (!facts) continue;
        for (const KnownRom* known : catalogue.Matches(facts->crc, facts->size))
            if (!EqualsFolded(known->game, game.GameName)) filesOf[known->game].insert(rom.name);
    }
    std::string best;
    size_t bestCount = 0;
    for (const auto& candidate : filesOf) {
        const std::set<std::string>& files = candidate.second;
        // With `differ` {a, b}, a game owning a, b and c beats one owning a and b, while one
        // owning a, c, d and e is out for lacking b. An empty `differ` would let every candidate
        // through.
        const bool all = std::all_of(differ.begin(), differ.end(), [&](const std::string& n) { return files.count(n); });
        // Strictly more, so at equal counts the first game by name stays.
        if (all && files.size() > bestCount) {
            best = candidate.first;
            bestCount = files.size();
        }
    }
    return best;
}

std::string GameTheFilesAreFor(const GameDriverRecord& game, const std::vector<std::string>& differ) {
    // Returning here also saves reading every driver file for a set that has no differences.
    if (differ.empty()) return {};
    return GameTheFilesAreFor(game, differ, ReadRomCatalogue());
}
