#include "rom/rom_set.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "model/preferences.h"
#include "model/prompts.h"
#include "model/plain_files.h"
#include "model/text.h"
#include "rom/game_paths.h"
#include "rom/rom_stamps.h"
#include "rom/zip_archive.h"

namespace {

// Alternate-byte entries are read in blocks of this size.
constexpr size_t kReadBlock = size_t{1} << 16;

bool Fail(GameDriverRecord& game, const char* message, const std::string& detail = "") {
    game.GfxRomData.clear();
    game.GfxRomData.shrink_to_fit();
    game.GfxRomsAsLoaded.clear();
    ShowErrorDetail(message, detail);
    return false;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// "name: 4000 bytes, the driver gives 4096" for an entry whose file is short.
std::string SizeDetail(const GfxRom& rom, const std::string& where, int64_t length) {
    return Format("%s: %lld bytes, the driver gives %d", where.c_str(), static_cast<long long>(length), rom.size);
}

// Reads an alternate-byte entry: byte j of the file goes to offset + 2j.
// The bytes a short file lacks are 0xFF, as reads past its end give.
bool ReadAlternate(FILE* file, const GfxRom& rom, uint8_t* data) {
    std::vector<uint8_t> block(std::min(kReadBlock, static_cast<size_t>(rom.size)));
    uint8_t* to = data + rom.offset;
    size_t j = 0;
    const size_t size = static_cast<size_t>(rom.size);
    while (j < size) {
        const size_t want = std::min(block.size(), size - j);
        const size_t got = fread(block.data(), 1, want, file);
        for (size_t k = 0; k < got; ++k) to[2 * (j + k)] = block[k];
        j += got;
        if (got < want) break;
    }
    for (; j < size; ++j) to[2 * j] = 0xFF;
    return true;
}

// The member of `zip` that holds ROM entry `rom`: the one of its name, else,
// when the driver gives the file's CRC32, one of that CRC32 and the entry's
// size (a renamed file).
const ZipMember* MemberFor(const ZipArchive& zip, const GfxRom& rom, const std::vector<RomCrc>& crcs) {
    if (const ZipMember* member = zip.FindByName(rom.name)) return member;
    for (const RomCrc& crc : crcs)
        if (crc.name == rom.name) return zip.FindByCrc(crc.crc, static_cast<uint64_t>(rom.size));
    return nullptr;
}

// Where the bytes of one ROM entry come from: the game directory's file,
// else a member of the game's zip.
struct RomSource {
    std::string path;
    const ZipMember* member = nullptr;
};

// Calls `found` with each entry of the ROM path in order until it returns
// true; false when none did.
template <typename Found>
bool SearchRomPath(const std::string& romPath, Found found) {
    size_t pos = 0;
    for (;;) {
        const int n = PathEntryLength(romPath.c_str() + pos);
        if (n < 0) return false;
        if (found(romPath.substr(pos, static_cast<size_t>(n)))) return true;
        pos += static_cast<size_t>(n);
        if (pos < romPath.size() && romPath[pos] == ';') ++pos;
    }
}

// Reads a zip member of an alternate-byte entry: byte j goes to offset + 2j,
// and the bytes a short member lacks are 0xFF.
ZipRead ReadAlternateMember(ZipArchive& zip, const ZipMember& member, const GfxRom& rom, uint8_t* data) {
    uint8_t* to = data + rom.offset;
    size_t j = 0;
    const ZipRead read = zip.ReadBlocks(member, static_cast<uint64_t>(rom.size), [&](const uint8_t* block, size_t n) {
        for (size_t k = 0; k < n; ++k) to[2 * (j + k)] = block[k];
        j += n;
    });
    for (; j < static_cast<size_t>(rom.size); ++j) to[2 * j] = 0xFF;
    return read;
}

}  // namespace

int PathEntryLength(const char* text) {
    if (!text || !*text) return -1;
    int n = 0;
    while (text[n] && text[n] != ';') ++n;
    return n;
}

bool FindRomDir(const std::string& target, const std::string& romPath, std::string& romDir) {
    return SearchRomPath(romPath, [&](const std::string& entry) {
        if (RegularFileSize(ForwardSlashes(WithSeparator(entry) + target)) < 0) return false;
        romDir = entry;
        return true;
    });
}

std::vector<std::string> RomSearchPlaces(const GameDriverRecord& game, const std::string& romPath) {
    std::vector<std::string> places;
    SearchRomPath(romPath, [&](const std::string& entry) {
        const std::string dir = ForwardSlashes(WithSeparator(entry) + game.GameName);
        places.push_back(dir + "/");
        places.push_back(dir + ".zip");
        return false;
    });
    return places;
}

bool LoadRomSet(GameDriverRecord& game, const std::string& romPath, const std::vector<RomCrc>& crcs) {
    game.GfxRomsAsLoaded.clear();
    game.RomZip.clear();
    game.GfxRomMembers.clear();
    if (game.GfxRoms.empty()) return false;

    // The first ROM path entry whose game directory holds the first file, or
    // whose zip file does: the directory before the zip within an entry.
    std::unique_ptr<ZipArchive> zip;
    const GfxRom& first = game.GfxRoms[0];
    const bool found = SearchRomPath(romPath, [&](const std::string& entry) {
        const std::string dir = ForwardSlashes(WithSeparator(entry) + game.GameName);
        if (RegularFileSize(dir + "/" + first.name) >= 0) {
            game.RomDir = entry;
            return true;
        }
        std::unique_ptr<ZipArchive> candidate = ZipArchive::Open(dir + ".zip");
        if (!candidate || !MemberFor(*candidate, first, crcs)) return false;
        game.RomDir = entry;
        zip = std::move(candidate);
        return true;
    });
    if (!found) {
        ShowErrorDetail(Format("%s not found", first.name.c_str()),
                        "searched " + Joined(RomSearchPlaces(game, romPath)));
        return false;
    }

    int64_t total = 0;
    for (const GfxRom& rom : game.GfxRoms) total += rom.size;
    // Every entry must lie inside the image the sizes add up to; a driver
    // whose entries reach past it would otherwise write outside the buffer.
    for (const GfxRom& rom : game.GfxRoms) {
        if (!RomEntryInside(rom, static_cast<uint64_t>(total))) {
            ShowError("%s lies outside the ROM image", rom.name.c_str());
            return false;
        }
    }
    if (total > kMaxRomImageBytes) return Fail(game, "GfxRomData malloc failed");

    // Every file is there and long enough before anything is allocated: a
    // plain entry takes `size` bytes of its file, an alternate entry what
    // the file has. A file of the game directory wins over the zip's
    // member; a member may not be longer than its entry, so a member that
    // claims gigabytes costs nothing.
    const std::string zipPath = GameZipPath(game);
    bool zipTried = zip != nullptr;
    std::vector<RomSource> sources(game.GfxRoms.size());
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const GfxRom& rom = game.GfxRoms[i];
        RomSource& source = sources[i];
        source.path = GameRomPath(game, rom.name);
        int64_t length = RegularFileSize(source.path);
        if (length < 0) {
            if (!zipTried) zip = ZipArchive::Open(zipPath);
            zipTried = true;
            source.member = zip ? MemberFor(*zip, rom, crcs) : nullptr;
            if (!source.member)
                return Fail(game, "File not found",
                            rom.name + " is in neither " + GameDirectory(game) + "/ nor " +
                                zipPath);
            if (source.member->size > static_cast<uint64_t>(rom.size)) {
                const std::string message = Format("%s in %s holds more than %d bytes", rom.name.c_str(),
                                                   FileNamePart(zipPath).c_str(), rom.size);
                return Fail(game, message.c_str());
            }
            length = static_cast<int64_t>(source.member->size);
        }
        if (!rom.alternate && length < rom.size)
            return Fail(game, "ROM Size load error",
                        SizeDetail(rom, source.member ? rom.name + " in " + zipPath : source.path, length));
    }

    try {
        // Bytes that no entry covers read as erased ROM.
        game.GfxRomData.assign(static_cast<size_t>(total), 0xFF);
    } catch (const std::bad_alloc&) {
        return Fail(game, "GfxRomData malloc failed");
    }

    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const GfxRom& rom = game.GfxRoms[i];
        uint8_t* data = game.GfxRomData.data();
        if (const ZipMember* member = sources[i].member) {
            size_t got = 0;
            const ZipRead read = rom.alternate ? ReadAlternateMember(*zip, *member, rom, data)
                                               : zip->ReadInto(*member, data + rom.offset, static_cast<size_t>(rom.size), got);
            // A member that is damaged, or longer or shorter than it claims.
            if (read != ZipRead::Ok)
                return Fail(game, "ROM Size load error",
                            rom.name + " in " + zipPath + " is damaged or not the size it claims");
            continue;
        }
        FILE* file = fopen(sources[i].path.c_str(), "rb");
        if (!file) return Fail(game, "File not found", sources[i].path + " cannot be opened");
        bool read = true;
        try {
            if (!rom.alternate)
                read = fread(data + rom.offset, 1, static_cast<size_t>(rom.size), file) ==
                       static_cast<size_t>(rom.size);
            else
                read = ReadAlternate(file, rom, data);
        } catch (const std::bad_alloc&) {
            fclose(file);
            return Fail(game, "GfxRomData malloc failed");
        }
        fclose(file);
        // The file was measured long enough; it may have shrunk since.
        if (!read) return Fail(game, "ROM Size load error", sources[i].path + " became shorter while it was read");
    }
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        if (!sources[i].member) continue;
        if (game.GfxRomMembers.empty()) game.GfxRomMembers.resize(game.GfxRoms.size());
        game.GfxRomMembers[i] = {sources[i].member->name, sources[i].member->crc,
                                 static_cast<int64_t>(sources[i].member->size)};
        game.RomZip = zipPath;
    }
    // The copies of a file loaded more than once, as loaded: saving tells
    // from them which copy the user edited.
    game.GfxRomsAsLoaded.assign(game.GfxRoms.size(), {});
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const GfxRom& rom = game.GfxRoms[i];
        bool shared = false;
        for (size_t k = 0; k < game.GfxRoms.size() && !shared; ++k) shared = k != i && game.GfxRoms[k].name == rom.name;
        if (!shared) continue;
        std::vector<uint8_t>& copy = game.GfxRomsAsLoaded[i];
        copy.resize(static_cast<size_t>(rom.size));
        for (size_t j = 0; j < copy.size(); ++j) copy[j] = game.GfxRomData[RomEntryIndex(rom, j)];
    }
    // The image equals the files as they are now.
    game.GfxRomDataSaved = SavedImage{};
    StampRomFiles(game);
    return true;
}

bool LoadRomSet() { return LoadRomSet(GameDriver, Preferences.ROMPath, {}); }
