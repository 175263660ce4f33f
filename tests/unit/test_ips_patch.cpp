// IPS patch files: made from the ROM files and their backups, byte for byte
// as the format has them, and ROM files rebuilt from backups and patches,
// including patches written by hand the way other tools write them, and
// patches that are broken.
#include <fcntl.h>
#include <unistd.h>

#include "rom/ips_patch.h"
#include "patch_fixtures.h"

namespace {

using namespace patchtest;

// The smallest patch with a change in it: 5 bytes of header, a record of 6 and 3 bytes of trailer
// make 14.
TEST_F(PatchTest, OneChangedByteGivesTheFourteenByteExample) {
    Bytes backup = Pattern(64, 1), rom = backup;
    rom[18] = 0xAB;
    OneRom(backup, rom, 64);
    Generate();
    // Numbers are stored high byte first. The record is offset 18 in three bytes (00 00 12),
    // length 1 in two bytes (00 01), then the new byte.
    const Bytes expected = Text("PATCH") + Bytes{0x00, 0x00, 0x12, 0x00, 0x01, 0xAB} + Text("EOF");
    EXPECT_EQ(test::ReadBytes(Patch(0)), expected);
    EXPECT_EQ(result_.Text(), "");
    struct stat st;
    // The owner must be able to list, write and enter the patch folder that generation made, or
    // later patches could not be written or read there.
    ASSERT_EQ(stat(MakeGamePath(GameDriver, kPatchDirName, "", false).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0700, 0700u);
}

// A new record costs five bytes, three of offset and two of length. Changes at 5 and 10 have four
// unchanged bytes between them, so carrying those along is cheaper and one record covers 5 to 11.
// With changes at 5 and 11 the gap is five, carrying it saves nothing, and two records are
// expected. A length has two bytes, so 65600 changed bytes become records of 65535 and 65.
TEST_F(PatchTest, RunsAreSplitByAnUnchangedByteAndAfter65535Bytes) {
    struct Case {
        const char* name;
        std::vector<std::pair<size_t, size_t>> changed;  // [from, to)
        std::vector<std::pair<uint32_t, uint32_t>> records;  // offset, length
    } cases[] = {
        {"five unchanged bytes between", {{5, 6}, {11, 12}}, {{5, 1}, {11, 1}}},
        {"four unchanged bytes between cost less than a header", {{5, 6}, {10, 12}}, {{5, 7}}},
        {"adjacent", {{5, 7}}, {{5, 2}}},
        {"the last byte", {{139999, 140000}}, {{139999, 1}}},
        {"a long run and bytes after it", {{0, 65600}, {65700, 65701}, {65710, 65711}},
         {{0, 65535}, {65535, 65}, {65700, 1}, {65710, 1}}},
        {"two full records", {{10, 10 + 2 * 65535}}, {{10, 65535}, {10 + 65535, 65535}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a game without ROMs, so that index 0 in Rom, Backup and Patch
        // means the ROM added for this case.
        EmptyGame();
        Bytes backup = Pattern(140000, 3), rom = backup;
        // XOR with a value other than zero changes any byte, so a marked range is sure to differ
        // from the backup throughout. at() throws if a case reaches past the 140000 bytes.
        for (auto [from, to] : c.changed)
            for (size_t k = from; k < to; ++k) rom.at(k) ^= 0x5A;
        OneRom(backup, rom, 140000);
        Generate();
        std::vector<ParsedRecord> expected;
        // The data is taken from the finished ROM, so a record that spans a gap is expected to
        // carry the unchanged bytes in it as well.
        for (auto [offset, length] : c.records)
            expected.push_back({offset, Bytes(rom.begin() + offset, rom.begin() + offset + length)});
        EXPECT_EQ(Records(0), expected);
    }
}

// A reader tells the trailer from a record by its three bytes, so a record at offset 0x454F46, the
// letters EOF, would end the patch early. The generator avoids it by starting one byte sooner and
// including that byte too. In the second case 65538 bytes change: a full first record of 65535
// would put the next one on that offset, so the split is 65534 and 4.
TEST_F(PatchTest, NoRecordStartsWhereItWouldReadAsTheTrailer) {
    constexpr uint32_t eof = 0x454F46;
    // The ROM has to reach past the critical offset, here 4542278, which is why the file is over 4
    // MB.
    const size_t size = eof + 100;
    const Bytes backup(size, 0x11);  // changed bytes differ from their neighbours: no run-length records
    struct Case {
        const char* name;
        size_t from, to;  // changed to 0x44
        std::vector<std::pair<uint32_t, uint32_t>> records;
    } cases[] = {
        {"a run that starts there starts a byte earlier", eof, eof + 2, {{eof - 1, 3}}},
        {"a split that lands there comes a byte earlier", eof - 65535, eof + 3, {{eof - 65535, 65534}, {eof - 1, 4}}},
        {"a run that ends there is left alone", eof - 3, eof, {{eof - 3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyGame();
        Bytes rom = backup;
        // The values run from 0x80 to 0xFF, so none equals the backup's 0x11, and neighbours
        // differ because the low seven bits count up with k. At the critical offset the byte is
        // 0xC6, the next 0xC7.
        for (size_t k = c.from; k < c.to; ++k) rom[k] = static_cast<uint8_t>(0x80 | (k & 0x7F));
        OneRom(backup, rom, static_cast<int32_t>(size));
        Generate();
        std::vector<ParsedRecord> expected;
        for (auto [offset, length] : c.records)
            expected.push_back({offset, Bytes(rom.begin() + offset, rom.begin() + offset + length)});
        EXPECT_EQ(Records(0), expected);
        // The ROM is put back to its backup, so it can match again only if the patch is read to
        // its real end.
        test::WriteBytes(Rom(0), backup);
        Apply();
        EXPECT_EQ(test::ReadBytes(Rom(0)), rom);
    }
}

TEST_F(PatchTest, ARomIdenticalToItsBackupGetsNoPatchAndLosesAnOldOne) {
    const Bytes same = Pattern(100, 9);
    OneRom(same, same, 100);
    Generate();
    EXPECT_FALSE(fs::exists(Patch(0)));
    // A patch left from an earlier edit must go once the ROM equals its backup again, since
    // applying would otherwise bring the old change back.
    test::WriteBytes(Patch(0), Text("PATCH") + Rec(3, {1}) + Text("EOF"));
    Generate();
    EXPECT_FALSE(fs::exists(Patch(0)));
    EXPECT_EQ(result_.Text(), "");
}

TEST_F(PatchTest, BytesPastTheEndOfEitherFileReadAs0xFF) {
    // Past the backup's 10 bytes the ROM file holds 0xFF, 0xFF, 1, and past
    // its own 13 bytes both read as 0xFF up to the size of 16.
    const Bytes backup = Pattern(10, 0);
    OneRom(backup, backup + Bytes{0xFF, 0xFF, 1}, 16);
    Generate();
    // Bytes 10 and 11 are 0xFF in the ROM and read as 0xFF past the backup's end, so they count as
    // unchanged. The first difference is byte 12.
    EXPECT_EQ(Records(0), (std::vector<ParsedRecord>{{12, {1}}}));
    Apply();
    // Applying writes the full 16 bytes the driver gives, so the ROM file grows from 13 bytes,
    // with 0xFF in the last three.
    EXPECT_EQ(test::ReadBytes(Rom(0)), (backup + Bytes{0xFF, 0xFF, 1, 0xFF, 0xFF, 0xFF}));
}

// The ROMs are a.bin to d.bin in the order added, and each meets a different obstacle. One that is
// skipped does not keep the later ones from being tried, so the reports come in ROM order.
TEST_F(PatchTest, GenerationSkipsWhatItCannotDoAndSaysWhy) {
    AddRom(16);                            // no backup: nothing at all
    test::WriteBytes(Rom(0), Pattern(16, 1));
    AddRom(16);                            // a backup but no ROM file
    test::WriteBytes(Backup(1), Pattern(16, 1));
    // The limit is checked against the size in the driver: the files written for this ROM have one
    // byte each and it is still refused.
    AddRom(static_cast<int32_t>(kMaxPatchedRomSize + 1));  // too large for 3-byte offsets
    test::WriteBytes(Backup(2), {1});
    test::WriteBytes(Rom(2), {2});
    AddRom(16);                            // a patch file that cannot be written
    test::WriteBytes(Backup(3), Pattern(16, 1));
    test::WriteBytes(Rom(3), Pattern(16, 2));
    // A directory standing at the patch file's path makes creating the file fail whatever the
    // user's rights.
    fs::create_directories(Patch(3));
    Generate();
    EXPECT_FALSE(fs::exists(Patch(0)));
    EXPECT_FALSE(fs::exists(Patch(1)));
    EXPECT_FALSE(fs::exists(Patch(2)));
    EXPECT_EQ(result_.Text(),
              "ERROR: Failed to open modified rom \"b.bin\"\n skipping\n"
              "ERROR: Rom \"c.bin\" is larger than 16 MiB, more than a patch file can address\n skipping\n"
              "ERROR: Failed to create patch file: \"roms/game/razavode/d.bin\" skipping\n");
    // Generation puts its problems in the result text and does not prompt the user.
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(PatchTest, GeneratedPatchesRebuildTheRomsFromTheirBackups) {
    // The fixed seed gives the same data on each run, so a failure can be repeated.
    std::mt19937 rng(4);
    for (int32_t size : {1, 300, 5000, 200000}) {
        AddRom(size);
        Bytes backup(static_cast<size_t>(size)), rom;
        for (auto& b : backup) b = static_cast<uint8_t>(rng());
        rom = backup;
        for (int k = 0; k < size / 50 + 1; ++k) {
            const size_t at = rng() % rom.size(), n = 1 + rng() % 300;
            // An edit that would run past the end of the ROM is clipped. At size 1 the only
            // possible start is 0 and one byte is rewritten, perhaps with the value it had.
            for (size_t j = at; j < std::min(rom.size(), at + n); ++j) rom[j] = static_cast<uint8_t>(rng());
        }
        test::WriteBytes(Backup(GameDriver.GfxRoms.size() - 1), backup);
        test::WriteBytes(Rom(GameDriver.GfxRoms.size() - 1), rom);
    }
    std::vector<Bytes> saved;
    // The 4 here and in the loops below is the number of sizes above and has to change with it.
    for (size_t i = 0; i < 4; ++i) saved.push_back(test::ReadBytes(Rom(i)));
    Generate();
    for (size_t i = 0; i < 4; ++i) {
        // The records, read independently, turn the backup into the ROM.
        Bytes rebuilt = test::ReadBytes(Backup(i));
        // A second way to apply the records, independent of Apply, so that matching mistakes in
        // Generate and Apply cannot hide each other.
        for (const ParsedRecord& r : Records(i)) std::copy(r.data.begin(), r.data.end(), rebuilt.begin() + r.offset);
        EXPECT_EQ(rebuilt, saved[i]) << i;
        // The ROM file is emptied, so whatever Apply puts back must come from the backup and the
        // patch.
        test::WriteBytes(Rom(i), {});
    }
    Apply();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(test::ReadBytes(Rom(i)), saved[i]) << i;
    EXPECT_EQ(result_.Text(), "");
}

// Applying starts from the backups and not from the current ROM files, so a ROM without a patch
// loses its edits. The ROMs here begin with patterns 100 to 102 and end with patterns 0 to 2, with
// bytes 2 and 3 of the first one patched.
TEST_F(PatchTest, APatchForTheFirstRomOnlyMakesTheOthersCopiesOfTheirBackups) {
    for (int i = 0; i < 3; ++i) {
        AddRom(50);
        test::WriteBytes(Backup(static_cast<size_t>(i)), Pattern(50, static_cast<uint8_t>(i)));
        test::WriteBytes(Rom(static_cast<size_t>(i)), Pattern(50, static_cast<uint8_t>(100 + i)));
    }
    test::WriteBytes(Patch(0), Text("PATCH") + Rec(2, {7, 8}) + Text("EOF"));
    Apply();
    Bytes first = Pattern(50, 0);
    first[2] = 7;
    first[3] = 8;
    EXPECT_EQ(test::ReadBytes(Rom(0)), first);
    EXPECT_EQ(test::ReadBytes(Rom(1)), Pattern(50, 1));
    EXPECT_EQ(test::ReadBytes(Rom(2)), Pattern(50, 2));
    EXPECT_EQ(result_.Text(), "");
}

// Patches built by hand as other tools write them, and broken ones.
TEST_F(PatchTest, HandBuiltPatches) {
    const Bytes backup = Pattern(40, 5);
    // Builds the expected ROM by laying the changes over the backup in the order given, later ones
    // on top.
    auto with = [&](std::initializer_list<std::pair<size_t, Bytes>> changes, size_t length = 40) {
        Bytes b = backup;
        for (const auto& [at, data] : changes) std::copy(data.begin(), data.end(), b.begin() + static_cast<long>(at));
        b.resize(length);
        return b;
    };
    // This differs from the backup, so a ROM left alone can be told from one that was rewritten
    // from its backup without the patch.
    const Bytes current = Pattern(40, 200);  // the ROM file before applying
    struct Case {
        const char* name;
        // What follows the trailer matters by its count. Three bytes are a final length, refused
        // if below the driver's size and without effect if above it. One or two are taken for a
        // length cut off, which refuses the patch. Four or five are ignored.
        Bytes patch;
        // Records apply in file order: ones at 10 to 13, twos at 12 to 14 and then threes at 5 to
        // 10 leave threes up to 10, a one at 11 and twos from 12. A refused patch leaves the
        // current bytes.
        Bytes rom;            // the ROM file afterwards
        const char* report;   // %s: the patch file's path
    } cases[] = {
        {"plain records", Text("PATCH") + Rec(0, {1, 2}) + Rec(38, {3, 4}) + Text("EOF"),
         with({{0, {1, 2}}, {38, {3, 4}}}), ""},
        {"run-length record", Text("PATCH") + Rle(4, 5, 0xEE) + Text("EOF"),
         with({{4, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}}}), ""},
        {"overlapping and backwards, in file order", Text("PATCH") + Rec(10, {1, 1, 1, 1}) + Rec(12, {2, 2, 2}) +
             Rec(5, {3, 3, 3, 3, 3, 3}) + Text("EOF"),
         with({{5, {3, 3, 3, 3, 3, 3}}, {11, {1}}, {12, {2, 2, 2}}}), ""},
        {"a length after the trailer below the driver's size is refused",
         Text("PATCH") + Rec(1, {9}) + Text("EOF") + Num(30, 3), current,
         "Patch file \"%s\" cuts rom \"a.bin\" to 30 bytes, short of the 40 the driver gives, so the game would "
         "no longer load: rom left as it was\n"},
        {"a length of the driver's size", Text("PATCH") + Rec(1, {9}) + Text("EOF") + Num(40, 3),
         with({{1, {9}}}), ""},
        {"a length past the size does not pad", Text("PATCH") + Text("EOF") + Num(50, 3), backup, ""},
        {"one byte of a length after the trailer is a cut patch", Text("PATCH") + Rec(1, {9}) + Text("EOF") + Bytes{0},
         current, "Patch file \"%s\" is cut short: rom \"a.bin\" left as it was\n"},
        {"two bytes of a length after the trailer are a cut patch",
         Text("PATCH") + Rec(1, {9}) + Text("EOF") + Bytes{0, 0}, current,
         "Patch file \"%s\" is cut short: rom \"a.bin\" left as it was\n"},
        {"four bytes after the trailer are no part of it", Text("PATCH") + Text("EOF") + Bytes{1, 2, 3, 4},
         backup, ""},
        {"five bytes after the trailer are no part of it", Text("PATCH") + Rec(1, {9}) + Text("EOF") + Bytes{0, 0, 0, 0, 0},
         with({{1, {9}}}), ""},
        {"an empty patch", Text("PATCH") + Text("EOF"), backup, ""},
        {"a record past the size", Text("PATCH") + Rec(0, {1}) + Rec(38, {6, 6, 6, 6}) + Text("EOF"), current,
         "Patch file \"%s\" reaches byte 42, past the 40 bytes of rom \"a.bin\" (it was made for a longer file): "
         "rom left as it was\n"},
        {"a run-length record past the size", Text("PATCH") + Rle(100, 3, 1) + Text("EOF"), current,
         "Patch file \"%s\" reaches byte 103, past the 40 bytes of rom \"a.bin\" (it was made for a longer file): "
         "rom left as it was\n"},
        {"a record that ends at the size", Text("PATCH") + Rec(38, {6, 6}) + Text("EOF"), with({{38, {6, 6}}}), ""},
        {"not a patch", Text("PATCX") + Rec(0, {1}) + Text("EOF"), current, "Invalid Patch file \"%s\"\n"},
        {"shorter than its header", Text("PAT"), current, "Invalid Patch file \"%s\"\n"},
        {"no trailer", Text("PATCH") + Rec(0, {1}), current,
         "Patch file \"%s\" is cut short: rom \"a.bin\" left as it was\n"},
        {"cut inside a record's data", Text("PATCH") + Rec(0, {1}) + Num(5, 3) + Num(4, 2) + Bytes{1, 2}, current,
         "Patch file \"%s\" is cut short: rom \"a.bin\" left as it was\n"},
        {"cut inside a record's length", Text("PATCH") + Num(5, 3) + Bytes{0}, current,
         "Patch file \"%s\" is cut short: rom \"a.bin\" left as it was\n"},
        {"cut inside a run-length record", Text("PATCH") + Num(5, 3) + Num(0, 2) + Num(3, 2), current,
         "Patch file \"%s\" is cut short: rom \"a.bin\" left as it was\n"},
        {"cut inside the trailer", Text("PATCH") + Rec(0, {1}) + Text("EO"), current,
         "Patch file \"%s\" is cut short: rom \"a.bin\" left as it was\n"},
    };
    // The ROM is added once for the whole table. The loop writes its backup, ROM and patch afresh,
    // so no case sees what the one before it left.
    AddRom(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(Backup(0), backup);
        test::WriteBytes(Rom(0), current);
        test::WriteBytes(Patch(0), c.patch);
        const PatchResult result = ApplyPatches(GameDriver);
        // A refused patch must not be applied in part. Several broken cases open with a good
        // record for byte 0, which would show up here if records were written before the whole
        // patch had been checked.
        EXPECT_EQ(test::ReadBytes(Rom(0)), c.rom);
        char expected[512];
        // The report serves as the format string. An empty one ignores the path and gives the
        // empty text expected on success.
        std::snprintf(expected, sizeof expected, c.report, Patch(0).c_str());
        EXPECT_EQ(result.Text(), expected);
        // The result and the file agree: a ROM left as it was is a failure.
        EXPECT_EQ(result.ok(), *c.report == '\0');
        EXPECT_EQ(result.failed, result.ok() ? std::vector<std::string>{} : std::vector<std::string>{"a.bin"});
        // The backup is the starting point for later patches, so applying must leave it alone
        // whether the patch is accepted or refused.
        EXPECT_EQ(test::ReadBytes(Backup(0)), backup);
        EXPECT_TRUE(test::Prompts().asked.empty());
    }
}

TEST_F(PatchTest, ANeverSavedGameChangesNothing) {
    for (int i = 0; i < 3; ++i) {
        AddRom(20);
        test::WriteBytes(Rom(static_cast<size_t>(i)), Pattern(20, static_cast<uint8_t>(i)));
    }
    Generate();
    Apply();
    // The three errors come from Apply, one for each ROM: generating without a backup passes over
    // the ROM without a prompt. Apply does not take the current files as backups for a game that
    // has none.
    EXPECT_EQ(test::Prompts().Errors(),
              (std::vector<std::string>{"Couldn't create backup", "Couldn't create backup", "Couldn't create backup"}));
    EXPECT_FALSE(fs::exists(MakeGamePath(GameDriver, kBackupDirName, "", false)));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(test::ReadBytes(Rom(i)), Pattern(20, static_cast<uint8_t>(i)));
}

// Here one ROM has a backup already, so the game has been saved before, and the other ROM's backup
// is made on the way.
TEST_F(PatchTest, AMissingBackupIsCopiedFromTheRomFirst) {
    AddRom(20);
    AddRom(20);
    test::WriteBytes(Backup(0), Pattern(20, 0));
    test::WriteBytes(Rom(0), Pattern(20, 50));
    test::WriteBytes(Rom(1), Pattern(20, 60));
    test::WriteBytes(Patch(1), Text("PATCH") + Rec(0, {1}) + Text("EOF"));
    Apply();
    // The copy has to be taken before the patch is applied. Taken afterwards, it would hold the
    // patched first byte and the original would be lost.
    EXPECT_EQ(test::ReadBytes(Backup(1)), Pattern(20, 60));
    Bytes second = Pattern(20, 60);
    second[0] = 1;
    EXPECT_EQ(test::ReadBytes(Rom(1)), second);
    // The first ROM has no patch, so it goes back to its backup.
    EXPECT_EQ(test::ReadBytes(Rom(0)), Pattern(20, 0));
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(PatchTest, ABackupThatCannotBeReadIsAFailure) {
    // Something is there, but no file to read (a directory stands in for a
    // backup nobody may read, which root could read all the same).
    AddRom(20);
    test::WriteBytes(Rom(0), Pattern(20, 1));
    fs::create_directories(Backup(0));
    Generate();
    // An unreadable backup is reported, unlike an absent one, which generation passes over in
    // silence.
    EXPECT_EQ(result_.Text(), "ERROR: Failed to read backup \"" + Backup(0) + "\"\n skipping\n");
    EXPECT_EQ(result_.failed, std::vector<std::string>{"a.bin"});
    Apply();
    EXPECT_EQ(result_.failed, std::vector<std::string>{"a.bin"});
    // With no backup to start from, Apply leaves the ROM as it is and lists it as failed.
    EXPECT_EQ(test::ReadBytes(Rom(0)), Pattern(20, 1));
}

// The patch and the backup are both good, so the file's mode alone is what makes Apply refuse. The
// ROM keeps its current bytes and does not fall back to the backup.
TEST_F(PatchTest, AReadOnlyRomIsLeftAsItWas) {
    OneRom(Pattern(20, 0), Pattern(20, 1), 20);
    test::WriteBytes(Patch(0), Text("PATCH") + Rec(0, {1}) + Text("EOF"));
    ASSERT_EQ(chmod(Rom(0).c_str(), 0444), 0);
    Apply();
    EXPECT_EQ(test::ReadBytes(Rom(0)), Pattern(20, 1));
    EXPECT_EQ(result_.Text(), "ERROR: Failed to open rom \"a.bin\" for writing\n skipping\n");
}

}  // namespace

// Records of length 0 over an empty file (a fuzzer's find): nothing is
// written through the empty file's missing data pointer.
TEST_F(PatchTest, EmptyRecordsOverAnEmptyFileChangeNothing) {
    // Both patches hold one record with offset 0 and length 0, which marks a run-length record,
    // followed by a run of 0 and its fill byte. The first comes from the helper, the second is
    // spelled out field by field.
    for (const Bytes& patch : {Text("PATCH") + Rle(0, 0, 0x41) + Text("EOF"),
                               Text("PATCH") + Num(0, 3) + Num(0, 2) + Num(0, 2) + Bytes{7} + Text("EOF")}) {
        test::WriteBytes("empty.ips", patch);
        const int fd = open("empty.ips", O_RDONLY);
        ASSERT_GE(fd, 0);
        // A default span has size 0 and a null data pointer, as a mapping of an empty file would
        // have to be represented. The caller opens the descriptor and closes it afterwards.
        const IpsOutcome outcome = ApplyIpsPatch(fd, std::span<uint8_t>());
        close(fd);
        // A run of 0 at offset 0 ends at byte 0, which is not past a size of 0, so the patch
        // counts as applied and is not refused for its reach.
        EXPECT_EQ(outcome.status, IpsStatus::Applied);
    }
}
