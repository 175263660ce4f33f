// Shared by the patch tests: byte helpers, an independent reader of IPS
// records, and a game of ROM files written by each test in its own directory.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "editor/commands.h"
#include "editor/patch_commands.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "rom/backups.h"
#include "rom/bank_switch.h"
#include "rom/decode.h"
#include "rom/game_paths.h"
#include "rom/image_edits.h"
#include "rom/ips_patch.h"
#include "rom/patch_files.h"
#include "test_support.h"
#include "undo/history.h"
#include "widgets/pointers.h"

namespace patchtest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline Bytes Pattern(size_t n, uint8_t seed) {
    Bytes v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 9));
    return v;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Num(uint32_t v, int bytes) {
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

// A record as a test writes it by hand.
inline Bytes Rec(uint32_t offset, const Bytes& data) {
    return Num(offset, 3) + Num(static_cast<uint32_t>(data.size()), 2) + data;
}
inline Bytes Rle(uint32_t offset, uint32_t count, uint8_t value) {
    return Num(offset, 3) + Num(0, 2) + Num(count, 2) + Bytes{value};
}

// A reader of the format written for the tests, independent of the
// program's: the records in order, or false on any fault.
struct ParsedRecord {
    uint32_t offset;
    Bytes data;
    bool operator==(const ParsedRecord&) const = default;
};

inline bool ParsePatch(const Bytes& p, std::vector<ParsedRecord>& out) {
    out.clear();
    if (p.size() < 8 || std::string(p.begin(), p.begin() + 5) != "PATCH") return false;
    size_t i = 5;
    for (;;) {
        if (i + 3 > p.size()) return false;
        const uint32_t offset = p[i] << 16 | p[i + 1] << 8 | p[i + 2];
        i += 3;
        if (offset == 0x454F46) return i == p.size();
        if (i + 2 > p.size()) return false;
        const uint32_t length = p[i] << 8 | p[i + 1];
        i += 2;
        if (length == 0 || i + length > p.size()) return false;
        out.push_back({offset, Bytes(p.begin() + static_cast<long>(i), p.begin() + static_cast<long>(i + length))});
        i += length;
    }
}

class PatchTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        EmptyGame();
    }
    // An empty game "game" whose ROM files go in roms/ (none there yet).
    static void EmptyGame() {
        ResetGame();
        GameDriver.GameName = "game";
        GameDriver.RomDir = "roms";
        fs::remove_all("roms");
    }
    void TearDown() override {
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (!e.is_symlink()) chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
        ResetGame();
        test::TempDirTest::TearDown();
    }
    // One more ROM of `size` bytes after the others; the test writes its
    // files.
    void AddRom(int32_t size) {
        GfxRom rom;
        rom.offset = 0;
        for (const GfxRom& r : GameDriver.GfxRoms) rom.offset += r.size;
        rom.size = size;
        rom.name = std::string(1, static_cast<char>('a' + GameDriver.GfxRoms.size())) + ".bin";
        GameDriver.GfxRoms.push_back(rom);
        GameDriver.GfxRomCount = static_cast<int32_t>(GameDriver.GfxRoms.size());
    }
    std::string Rom(size_t i) const { return GameRomPath(GameDriver, GameDriver.GfxRoms[i].name); }
    std::string Backup(size_t i) const { return BackupFilePath(GameDriver, GameDriver.GfxRoms[i].name); }
    std::string Patch(size_t i) const { return PatchFilePath(GameDriver, GameDriver.GfxRoms[i].name); }
    void Generate(unsigned formats = kIpsPatch) { result_ = GeneratePatches(GameDriver, formats); }
    void Apply() { result_ = ApplyPatches(GameDriver); }
    std::vector<ParsedRecord> Records(size_t i) {
        std::vector<ParsedRecord> out;
        EXPECT_TRUE(ParsePatch(test::ReadBytes(Patch(i)), out)) << Patch(i);
        return out;
    }
    // One ROM of `size` bytes with the given backup and ROM file contents.
    void OneRom(const Bytes& backup, const Bytes& rom, int32_t size) {
        AddRom(size);
        test::WriteBytes(Backup(0), backup);
        test::WriteBytes(Rom(0), rom);
    }
    PatchResult result_;
};

}  // namespace patchtest
