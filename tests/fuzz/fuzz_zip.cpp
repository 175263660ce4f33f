// Zip reading: one input is a zip file (or what claims to be one). What must
// hold:
// - opening and reading it never crashes, leaks or allocates beyond what the
//   caller allowed: a member claiming more than the room given is refused
//   with nothing read;
// - a member read whole has the length and the CRC32 the zip claims for it;
// - a ROM set loaded from it as the game's zip either loads, with each
//   entry's bytes those of its member (alternate bytes at every other
//   index, 0xFF where a short member ends), or fails with an error box and
//   no image; the zip file is never changed.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "rom/rom_crc.h"
#include "rom/rom_set.h"
#include "rom/zip_archive.h"
#include "support.h"

namespace {

// The room a member may fill: the ROM entries below are this small.
constexpr size_t kRoom = 256;

GameDriverRecord Game() {
    GameDriverRecord game;
    game.GameName = "fz";
    // a.bin plain at 0, b.bin alternate at 256: 256 + 128 bytes of image.
    game.GfxRoms = {{0, 256, 0, "a.bin"}, {256, 64, -1, "b.bin"}, {257, 64, -1, "c.bin"}};
    game.GfxRomCount = 3;
    return game;
}

// The bytes of `member` as the archive reads them whole, or nothing.
bool ReadWhole(ZipArchive& zip, const ZipMember& member, std::vector<uint8_t>& bytes) {
    bytes.assign(kRoom, 0);
    size_t got = 0;
    const ZipRead read = zip.ReadInto(member, bytes.data(), bytes.size(), got);
    if (read == ZipRead::TooLarge) fuzz::Check(got == 0 && member.size > kRoom, "a refused member was read");
    if (read != ZipRead::Ok) return false;
    fuzz::Check(got == member.size, "a member read whole has another length than it claims");
    fuzz::Check(Crc32(bytes.data(), got) == member.crc, "a member read whole has another CRC32 than it claims");
    bytes.resize(got);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<ZipArchive> zip = ZipArchive::FromBytes({data, size});
    if (zip) {
        for (const ZipMember& member : zip->Members()) {
            fuzz::Check(UsableMemberName(member.name), "a member with a name that climbs out was offered");
            std::vector<uint8_t> bytes;
            ReadWhole(*zip, member, bytes);
        }
    }

    // The same bytes as a game's zip file, loaded as its ROM set.
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile("fz.zip", input);
    std::error_code ec;
    std::filesystem::remove_all("fz", ec);
    GameDriverRecord game = Game();
    fuzz::ResetPrompts();
    // A CRC32 for b.bin lets renamed members be found too.
    const uint32_t firstCrc = zip && !zip->Members().empty() ? zip->Members()[0].crc : 0;
    const bool loaded = LoadRomSet(game, ".", {{"b.bin", 0}, {"c.bin", firstCrc}});
    fuzz::Check(fuzz::ReadFile("fz.zip") == input, "loading changed the zip");
    if (!loaded) {
        fuzz::Check(!fuzz::LastError().empty(), "a ROM set failed to load without an error");
        fuzz::Check(game.GfxRomData.empty(), "a failed load kept its image");
        return 0;
    }
    fuzz::Check(zip != nullptr, "a ROM set loaded from what is no zip");
    fuzz::Check(game.GfxRomMembers.size() == game.GfxRoms.size(), "a loaded member was not recorded");
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const GfxRom& rom = game.GfxRoms[i];
        const ZipMember* member = zip->FindStored(game.GfxRomMembers[i].name);
        fuzz::Check(member != nullptr, "a loaded member is not in the zip");
        std::vector<uint8_t> bytes;
        fuzz::Check(ReadWhole(*zip, *member, bytes), "a loaded member cannot be read");
        for (size_t j = 0; j < static_cast<size_t>(rom.size); ++j) {
            const uint8_t want = j < bytes.size() ? bytes[j] : 0xFF;
            const size_t at = static_cast<size_t>(rom.offset) + (rom.alternate ? 2 * j : j);
            fuzz::Check(game.GfxRomData[at] == want, "an image byte is not its member's");
        }
    }
    return 0;
}
