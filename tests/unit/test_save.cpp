// Saving a game: the backups made once before any ROM file is written, each
// ROM file replaced whole, and no failure or kill part-way leaving a ROM
// file or a backup cut.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "editor/commands.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "model/safe_file.h"
#include "rom/backups.h"
#include "rom/bank_switch.h"
#include "rom/game_paths.h"
#include "rom/rom_set.h"
#include "rom/write_roms.h"
#include "test_support.h"
#include "widgets/pointers.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Step 7 alone would repeat after 256 bytes, so the i >> 8 term shifts each further block by one.
// A block copied from the wrong place then differs, and the seed tells files apart.
Bytes Pattern(size_t n, uint8_t seed) {
    Bytes v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return v;
}

// A game "game" in roms/game with ROM files of the given sizes laid end to
// end; the image in memory starts as the files' bytes.
class SaveTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        ResetGame();
    }
    void TearDown() override {
        // The hook is global and would otherwise fire in later tests.
        SetSafeFileCommitHook(nullptr);
        // Some tests make files read-only, so modes are put back before the directory is cleared
        // away. Links are skipped because chmod would change what they point to.
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (!e.is_symlink()) chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
        ResetGame();
        test::TempDirTest::TearDown();
    }

    // Builds the game without the loader: files a.bin, b.bin and so on, each starting where the
    // one before ends. It appends to the game and to original_, so a test that calls it again must
    // empty both first.
    void MakeGame(std::vector<int> sizes, const std::string& romDir = "roms") {
        GameDriver.GameName = "game";
        GameDriver.RomDir = romDir;
        int32_t offset = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            GfxRom rom;
            rom.offset = offset;
            rom.size = sizes[i];
            rom.name = std::string(1, static_cast<char>('a' + i)) + ".bin";
            GameDriver.GfxRoms.push_back(rom);
            // A seed 50 apart for each file makes a mix-up between ROMs visible.
            original_.push_back(Pattern(static_cast<size_t>(sizes[i]), static_cast<uint8_t>(i * 50)));
            test::WriteBytes(RomPath(i), original_.back());
            GameDriver.GfxRomData.insert(GameDriver.GfxRomData.end(), original_.back().begin(),
                                         original_.back().end());
            offset += sizes[i];
        }
        GameDriver.GfxRomCount = static_cast<int32_t>(sizes.size());
        // Set by hand because LoadGame is not run, and the save command refuses to work without
        // it.
        GameDriver.GameLoaded = true;
    }
    // Built from GameDriver at the time of the call, so the game's name and RomDir must already be
    // set.
    std::string RomPath(size_t i) const { return GameRomPath(GameDriver, GameDriver.GfxRoms[i].name); }
    std::string BackupPath(size_t i) const { return BackupFilePath(GameDriver, GameDriver.GfxRoms[i].name); }
    // With the last argument false the result is the directory itself and the file name is left
    // out.
    std::string BackupDir() const { return MakeGamePath(GameDriver, kBackupDirName, "", false); }
    // ROM i as the image in memory holds it.
    Bytes Saved(size_t i) const {
        const GfxRom& r = GameDriver.GfxRoms[i];
        // One unbroken range of the image, so this holds for plain ROMs and not for alternate
        // ones.
        return Bytes(GameDriver.GfxRomData.begin() + r.offset, GameDriver.GfxRomData.begin() + r.offset + r.size);
    }
    // Touches bytes 0, 97, 194 and so on, so a ROM of 97 bytes or more is sure to change. For
    // sizes 4096, 100 and 3000, byte 97 * 43 = 4171 falls into the short middle ROM.
    void Edit(uint8_t delta) {
        for (size_t i = 0; i < GameDriver.GfxRomData.size(); i += 97) GameDriver.GfxRomData[i] += delta;
    }
    // Sorted because a directory is listed in no fixed order. Comparing the whole list also shows
    // up a temporary file left behind.
    std::vector<std::string> Entries(const std::string& dir) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The bytes each ROM file had before any edit, by the same index as GfxRoms. This is what the
    // backups are compared with.
    std::vector<Bytes> original_;
};

TEST_F(SaveTest, PathsOfTheGameAndItsWorkingDirectories) {
    GameDriver.GameName = "game";
    // A closing separator must not be doubled, backslashes become '/', and an empty RomDir means
    // the root.
    struct Case {
        const char* romDir;
        const char* backup;
    } cases[] = {
        {"roms", "roms/game/zeriri/a.bin"},
        {"roms/", "roms/game/zeriri/a.bin"},
        {"C:\\roms\\", "C:/roms/game/zeriri/a.bin"},
        {"", "/game/zeriri/a.bin"},
    };
    for (const Case& c : cases) {
        GameDriver.RomDir = c.romDir;
        EXPECT_EQ(MakeGamePath(kBackupDirName, "a.bin", true), c.backup) << c.romDir;
    }
    GameDriver.RomDir = "roms";
    // The file name is passed but must not appear in the result.
    EXPECT_EQ(MakeGamePath(kPatchDirName, "ignored", false), "roms/game/razavode");
    EXPECT_EQ(GameRomPath(GameDriver, "a.bin"), "roms/game/a.bin");
}

TEST_F(SaveTest, FirstSaveBacksUpTheOriginalsAndLaterSavesNeverRefreshThem) {
    MakeGame({4096, 100, 3000});
    Edit(1);
    ASSERT_TRUE(WriteRoms());
    // A good save asks and reports nothing at this level; "Save complete" comes from the command.
    EXPECT_TRUE(test::Prompts().asked.empty());
    EXPECT_EQ(Entries(BackupDir()), (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
    struct stat st;
    ASSERT_EQ(stat(BackupDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0700, 0700u) << "the owner can create, open and list files";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(test::ReadBytes(BackupPath(i)), original_[i]) << i;
        EXPECT_EQ(test::ReadBytes(RomPath(i)), Saved(i)) << i;
        // Guards the test itself: if the edit had missed a ROM, comparing the file with the image
        // would prove nothing.
        EXPECT_NE(Saved(i), original_[i]);
    }

    // The ROM files now hold the first edit. A backup taken again at this point would replace the
    // original with edited bytes.
    Edit(5);
    ASSERT_TRUE(WriteRoms());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(test::ReadBytes(BackupPath(i)), original_[i]) << i;
        EXPECT_EQ(test::ReadBytes(RomPath(i)), Saved(i)) << i;
    }
    EXPECT_EQ(Entries("roms/game"), (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "zeriri"}));
}

TEST_F(SaveTest, AnEmptyBackupDirectoryIsFilled) {
    MakeGame({10, 20, 30});
    // The directory being there does not mean the backups are, so each file has to be looked for
    // by itself.
    fs::create_directories(BackupDir());
    ASSERT_TRUE(WriteRoms());
    EXPECT_TRUE(test::Prompts().asked.empty());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(test::ReadBytes(BackupPath(i)), original_[i]);
}

TEST_F(SaveTest, EveryMissingBackupIsMadeAndNoneIsOverwritten) {
    MakeGame({10, 20, 30});
    fs::create_directories(BackupDir());
    test::WriteBytes(BackupPath(0), {1, 2, 3});  // a backup of another length stays as it is
    ASSERT_TRUE(WriteRoms());
    EXPECT_EQ(test::ReadBytes(BackupPath(0)), (Bytes{1, 2, 3}));
    EXPECT_EQ(test::ReadBytes(BackupPath(1)), original_[1]);
    EXPECT_EQ(test::ReadBytes(BackupPath(2)), original_[2]);
}

// A ROM file longer than its entry (another dump, a padded file): every save
// backs it up whole, says nothing, rewrites only the entry's bytes and keeps
// the rest of the file as it was, the second save as well as the first.
TEST_F(SaveTest, ARomFileLongerThanItsEntryKeepsItsTail) {
    // The tails run from a single byte to 200000 bytes, which is more than one 64 KiB chunk.
    for (size_t extra : {size_t{1}, size_t{64}, size_t{200000}}) {
        for (size_t longOne : {size_t{0}, size_t{1}}) {
            SCOPED_TRACE(std::to_string(extra) + " more bytes in ROM " + std::to_string(longOne));
            // MakeGame appends, so the game, original_ and the files on disk are cleared before
            // each combination.
            ResetGame();
            original_.clear();
            fs::remove_all("roms");
            MakeGame({64, 64, 64});
            Bytes longer = original_[longOne];
            const Bytes tail = Pattern(extra, 0xE0);
            longer.insert(longer.end(), tail.begin(), tail.end());
            test::WriteBytes(RomPath(longOne), longer);
            for (int save = 0; save < 2; ++save) {
                SCOPED_TRACE(save);
                // A different amount for each save, so the second one also has new bytes to write
                // and cannot pass on the result of the first.
                Edit(static_cast<uint8_t>(3 + save));
                test::Prompts().Reset();
                EXPECT_TRUE(WriteRoms());
                EXPECT_TRUE(test::Prompts().asked.empty());
                for (size_t i = 0; i < 3; ++i) {
                    // The backup must hold the tail too, and must still be the first one after the
                    // second save, although the file has changed by then.
                    EXPECT_EQ(test::ReadBytes(BackupPath(i)), i == longOne ? longer : original_[i]) << i;
                    Bytes expected = Saved(i);
                    // The entry's 64 bytes come from the image, and what follows comes from the
                    // file as it was found.
                    if (i == longOne) expected.insert(expected.end(), tail.begin(), tail.end());
                    EXPECT_EQ(test::ReadBytes(RomPath(i)), expected) << i;
                }
            }
        }
    }
}

TEST_F(SaveTest, CopyRomFileReportsEachFailure) {
    test::WriteBytes("src.bin", Pattern(3000, 1));
    fs::create_directory("dir");
    // The size is a lower limit, not the amount to copy: 2999 still copies all 3000 bytes. With
    // 3001 the call fails, yet the 3000 bytes that were there remain at the destination.
    struct Case {
        const char* source;
        const char* destination;
        int64_t size;
        const char* error;  // nullptr: works
        bool copied;
    } cases[] = {
        {"src.bin", "copy.bin", 3000, nullptr, true},
        {"missing.bin", "copy.bin", 3000, "Couldn't open ROM for backup", false},
        {"dir", "copy.bin", 3000, "Couldn't open ROM for backup", false},
        {"src.bin", "nowhere/copy.bin", 3000, "Couldn't create backup", false},
        {"src.bin", "dir", 3000, "Couldn't create backup", false},
        {"src.bin", "copy.bin", 2999, nullptr, true},  // a longer file is copied whole
        {"src.bin", "copy.bin", 3001, "Couldn't copy ROM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination + " " + std::to_string(c.size));
        // Without this the result of one case would satisfy the exists check of the next. Removing
        // a file that is not there is no error.
        fs::remove("copy.bin");
        test::Prompts().Reset();
        EXPECT_EQ(CopyRomFile(c.source, c.destination, c.size), c.error == nullptr);
        EXPECT_EQ(test::Prompts().Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        EXPECT_EQ(fs::exists("copy.bin"), c.copied);
        if (c.copied) {
            EXPECT_EQ(test::ReadBytes("copy.bin"), Pattern(3000, 1));
        }
    }
}

// The third of four ROM files is read-only: the first two are new, the third
// as it was, the fourth untouched, and the save says why.
TEST_F(SaveTest, AReadOnlyRomFileStopsTheSave) {
    MakeGame({16, 16, 16, 16});
    // Taking away write permission on the file is enough to stop the save, even though replacing a
    // file by a rename needs permission on the directory only.
    ASSERT_EQ(chmod(RomPath(2).c_str(), 0444), 0);
    Edit(9);
    EXPECT_FALSE(WriteRoms());
    EXPECT_EQ(test::Prompts().Errors(), std::vector<std::string>{"Failed to open for write"});
    // ROM files are written in list order, one at a time, so those before the failure keep their
    // new contents; nothing is rolled back.
    EXPECT_EQ(test::ReadBytes(RomPath(0)), Saved(0));
    EXPECT_EQ(test::ReadBytes(RomPath(1)), Saved(1));
    EXPECT_EQ(test::ReadBytes(RomPath(2)), original_[2]);
    EXPECT_EQ(test::ReadBytes(RomPath(3)), original_[3]);
    struct stat st;
    ASSERT_EQ(stat(RomPath(2).c_str(), &st), 0);
    // The save must not loosen the mode in order to get its write through.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Entries("roms/game"), (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "d.bin", "zeriri"}));
}

TEST_F(SaveTest, SavedFilesKeepTheirPermissions) {
    MakeGame({16, 16});
    // The file is replaced by a new one, which would take default permissions unless the old mode
    // is carried over. 0640 and 0604 both differ from the common 0644, so a lost mode shows.
    ASSERT_EQ(chmod(RomPath(0).c_str(), 0640), 0);
    ASSERT_EQ(chmod(RomPath(1).c_str(), 0604), 0);
    ASSERT_TRUE(WriteRoms());
    struct stat st;
    ASSERT_EQ(stat(RomPath(0).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(RomPath(1).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// The files are longer than the 64 KiB the writer gathers at a time, so the
// second chunk must start 2 * 64 KiB into the image, and the image bytes are
// random, so a chunk taken from anywhere else differs.
TEST_F(SaveTest, AnAlternateRomIsWrittenFromEverySecondByte) {
    // 65539 bytes make two chunks. The second holds 3 bytes and starts at image byte 131072.
    constexpr int kSize = 65536 + 3;
    GameDriver.GameName = "game";
    GameDriver.RomDir = "roms";
    for (int i = 0; i < 2; ++i) {
        GfxRom rom;
        rom.offset = i;
        rom.size = kSize;
        rom.alternate = -1;
        rom.name = i ? "odd.bin" : "even.bin";
        GameDriver.GfxRoms.push_back(rom);
        // Zeros on disk beforehand, so bytes that are not written are noticed against the random
        // image.
        test::WriteBytes(RomPath(static_cast<size_t>(i)), Bytes(kSize, 0));
    }
    // A fixed seed gives the same image in each run, so a failure can be repeated.
    std::mt19937 random(7);
    GameDriver.GfxRomData.resize(2 * kSize);
    for (uint8_t& b : GameDriver.GfxRomData) b = static_cast<uint8_t>(random());
    ASSERT_TRUE(WriteRoms());
    const Bytes even = test::ReadBytes(RomPath(0)), odd = test::ReadBytes(RomPath(1));
    // Checked before the loop below, which indexes both files up to kSize.
    ASSERT_EQ(even.size(), size_t{kSize});
    ASSERT_EQ(odd.size(), size_t{kSize});
    for (size_t j = 0; j < kSize; ++j) {
        // Byte j of the file with offset i comes from image byte i + 2 * j, the reverse of how an
        // alternate ROM is loaded.
        ASSERT_EQ(even[j], GameDriver.GfxRomData[2 * j]) << j;
        ASSERT_EQ(odd[j], GameDriver.GfxRomData[2 * j + 1]) << j;
    }
}

// A ROM file that the driver loads at two places of the image (a mirrored
// chip) shows its sprites twice. An edit made through either copy reaches
// the file, and stays there over later saves; where both copies were
// edited, the later entry wins.
TEST_F(SaveTest, AnEditOfEitherCopyOfARomLoadedTwiceIsSaved) {
    // Inside this test the name hides the Edit method of the fixture, so the image is changed
    // directly.
    struct Edit {
        int32_t index;
        uint8_t value;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;  // image bytes: m.bin is at 4..11 and 12..19
        std::vector<Edit> expected;  // bytes of m.bin that differ from the original
    } cases[] = {
        {"the first copy", {{5, 0xA1}}, {{1, 0xA1}}},
        {"the second copy", {{14, 0xB2}}, {{2, 0xB2}}},
        {"both copies, other bytes", {{4, 0xC3}, {19, 0xD4}}, {{0, 0xC3}, {7, 0xD4}}},
        {"both copies, the same byte", {{6, 0xE5}, {14, 0xF6}}, {{2, 0xF6}}},
        {"none", {}, {}},
    };
    // An image index turns into a file index by taking off the start of its copy: 14 - 12 = 2 and
    // 19 - 12 = 7. In the case of the same byte, 6 - 4 and 14 - 12 are both 2, and the value from
    // the second entry, 0xF6, is the one expected.
    const Bytes a = Pattern(4, 1), m = Pattern(8, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        fs::remove_all("roms");
        test::WriteBytes("roms/game/a.bin", a);
        test::WriteBytes("roms/game/m.bin", m);
        GameDriver.GameName = "game";
        GameDriver.GfxRoms = {{0, 4, 0, "a.bin"}, {4, 8, 0, "m.bin"}, {12, 8, 0, "m.bin"}};
        GameDriver.GfxRomCount = 3;
        // The real loader fills both ranges from the one file, so before the edits the two copies
        // agree with each other and with the disk.
        ASSERT_TRUE(LoadRomSet(GameDriver, "roms", {}));
        for (const Edit& e : c.edits) GameDriver.GfxRomData[static_cast<size_t>(e.index)] = e.value;
        Bytes expected = m;
        for (const Edit& e : c.expected) expected[static_cast<size_t>(e.index)] = e.value;
        // The second save follows no new edit. It must not bring back old bytes from the copy that
        // was not edited.
        for (int save = 0; save < 2; ++save) {
            ASSERT_TRUE(WriteRoms());
            EXPECT_EQ(test::ReadBytes("roms/game/m.bin"), expected) << "save " << save + 1;
            EXPECT_EQ(test::ReadBytes("roms/game/a.bin"), a);
        }
        // Two entries share one file and so one backup. Handling the second entry must not replace
        // it with bytes that are already edited.
        EXPECT_EQ(test::ReadBytes(BackupFilePath(GameDriver, "m.bin")), m);
    }
}

TEST_F(SaveTest, LongPathsWork) {
    std::string romDir = dir_.string();
    // Five directories of 50 letters add 5 * 51 = 255 characters. Each name stays within the usual
    // limit of 255, while the whole path goes well beyond it.
    for (int i = 0; i < 5; ++i) romDir += "/" + std::string(50, static_cast<char>('p' + i));
    MakeGame({32, 32}, romDir + "/");
    Edit(1);
    ASSERT_TRUE(WriteRoms());
    EXPECT_GT(BackupPath(1).size(), 250u);
    EXPECT_EQ(test::ReadBytes(BackupPath(1)), original_[1]);
    EXPECT_EQ(test::ReadBytes(RomPath(1)), Saved(1));
}

TEST_F(SaveTest, AnEntryOutsideTheImageWritesNothing) {
    MakeGame({16, 16});
    // The image has 32 bytes and the entry would now end at 16 + 17 = 33.
    GameDriver.GfxRoms[1].size = 17;
    EXPECT_FALSE(WriteRoms());
    EXPECT_EQ(test::Prompts().Errors(), std::vector<std::string>{"Failed to save"});
    // The bounds are checked before the first backup, so even the ROM in front of the bad entry is
    // left alone.
    EXPECT_FALSE(fs::exists(BackupDir()));
    EXPECT_EQ(test::ReadBytes(RomPath(1)), original_[1]);
}

// A write the file system refuses (a file size limit in a child process):
// "Failed to save", and the ROM file stays whole.
TEST_F(SaveTest, AFailedWriteLeavesTheRomFileAsItWas) {
    MakeGame({1000, 50000, 1000});
    // The backups are made beforehand because copying the 50000-byte ROM would itself break the
    // limit, and the save would then stop before it writes any ROM file.
    fs::create_directories(BackupDir());
    for (size_t i = 0; i < 3; ++i) test::WriteBytes(BackupPath(i), original_[i]);
    Edit(2);
    // A lowered hard limit cannot be raised again by an ordinary process, so it is set in a child
    // and the test process keeps its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write return an error that
        // the save can report.
        signal(SIGXFSZ, SIG_IGN);
        // 1000 bytes fit and 50000 do not, so the first ROM is saved and the second fails.
        struct rlimit limit = {20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        test::Prompts().Reset();
        const bool saved = WriteRoms();
        // _exit leaves without running the test framework's or the fixture's clean-up in the
        // child, which would remove files the parent still checks. The exit status carries the
        // verdict back.
        _exit(!saved && test::Prompts().Errors() == std::vector<std::string>{"Failed to save"} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The edit was made before the fork, so the parent's image holds the same bytes that the child
    // wrote.
    EXPECT_EQ(test::ReadBytes(RomPath(0)), Saved(0));
    EXPECT_EQ(test::ReadBytes(RomPath(1)), original_[1]);
    EXPECT_EQ(test::ReadBytes(RomPath(2)), original_[2]);
    // The new file that could not be finished must be gone as well.
    EXPECT_EQ(Entries("roms/game"), (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "zeriri"}));
}

// Set in the child just before the save and counted down by the hook.
int g_commitsLeft = 0;
void KillAfterCommits(const std::string&) {
    // SIGKILL cannot be caught, so no destructor or clean-up runs, as when the process is killed
    // from outside.
    if (--g_commitsLeft == 0) raise(SIGKILL);
}

// A save killed after each of its renames in turn (three backups, then three
// ROM files) leaves only whole files, and the next save puts everything
// right with the originals in the backups.
TEST_F(SaveTest, ASaveKilledPartWayLeavesOnlyWholeFiles) {
    // One round for each rename. In rounds 1 to 3 the save dies among the backups, in rounds 4 to
    // 6 among the ROM files.
    for (int commits = 1; commits <= 6; ++commits) {
        SCOPED_TRACE(commits);
        ResetGame();
        original_.clear();
        fs::remove_all("roms");
        MakeGame({3000, 70000, 5000});
        Edit(4);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The counter and the hook are set after the fork, so the parent can save normally
            // further down.
            g_commitsLeft = commits;
            SetSafeFileCommitHook(&KillAfterCommits);
            WriteRoms();
            // Reached only if the kill did not happen. The child then exits normally and the
            // WIFSIGNALED check in the parent fails.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        for (size_t i = 0; i < 3; ++i) {
            const Bytes rom = test::ReadBytes(RomPath(i));
            EXPECT_TRUE(rom == original_[i] || rom == Saved(i)) << "ROM " << i;
            // After 5 commits, 5 - 3 = 2 ROM files are new, ROMs 0 and 1. Up to 3 commits no ROM
            // file has changed, because the backups come first.
            EXPECT_EQ(rom == Saved(i), static_cast<int>(i) < commits - 3) << "ROM " << i;
            // After 2 commits backups 0 and 1 exist; from 3 on the set is complete.
            EXPECT_EQ(fs::exists(BackupPath(i)), static_cast<int>(i) < commits) << "backup " << i;
            if (fs::exists(BackupPath(i))) {
                EXPECT_EQ(test::ReadBytes(BackupPath(i)), original_[i]);
            }
        }
        EXPECT_EQ(Entries("roms/game"), (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "zeriri"}));

        // The parent still has the edited image. Backups missing after the kill can be made now,
        // because no ROM file is written until the backups are done, so those files are still the
        // originals.
        ASSERT_TRUE(WriteRoms());
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(test::ReadBytes(RomPath(i)), Saved(i));
            EXPECT_EQ(test::ReadBytes(BackupPath(i)), original_[i]);
        }
    }
}

// Records the pointer shown at each question.
class PointerRecorder : public test::ScriptedPrompts {
public:
    int Alert(const std::string& l1, const std::string& l2, const std::string& l3, const std::string& b1,
              const std::string& b2) override {
        // Noted before the base class answers, so pointers[i] belongs to asked[i].
        pointers.push_back(CurrentPointer());
        return ScriptedPrompts::Alert(l1, l2, l3, b1, b2);
    }
    std::vector<PointerKind> pointers;
};

class SaveCommandTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // From here on questions and errors go to recorder_, so the tests below look there and not
        // in test::Prompts().
        SetPromptResponder(&recorder_);
    }
    void TearDown() override {
        // recorder_ is destroyed together with the fixture, so the global responder must stop
        // pointing to it first.
        SetPromptResponder(&test::Prompts());
        EditorState.CurrentBank = 0;
        SaveTest::TearDown();
    }
    // One bank of 1-bit 8 x 8 sprites over the whole image.
    void AddBank() {
        GfxDecode L;
        L.planes = 1;
        // Counted in bits: 8 rows of 8 one-bit pixels make 64, which is 8 bytes for each sprite.
        L.charincrement = 64;
        for (int i = 0; i < 8; ++i) L.xoffsets[i] = i, L.yoffsets[i] = 8 * i;
        GameDriver.GfxBanksExtra.push_back(L);
        GfxBank bank;
        bank.width = bank.height = 8;
        // 8 bytes a sprite, so two ROMs of 64 bytes give 16 sprites. They lie side by side in one
        // bitmap that is 8 * total wide and 8 high.
        bank.total = static_cast<int32_t>(GameDriver.GfxRomData.size() / 8);
        bank.bitmap.reset(create_bitmap(8 * bank.total, 8));
        GameDriver.GfxBanks.push_back(std::move(bank));
        GameDriver.GfxDecodes = 1;
        EditorState.CurrentBank = 0;
        ASSERT_TRUE(SwitchBank(-1, 0));
    }
    PointerRecorder recorder_;
};

TEST_F(SaveCommandTest, WithoutAGameNothingIsWritten) {
    MakeGame({16});
    GameDriver.GameLoaded = false;
    // The command reports the problem in its own box and still returns D_O_K, so the return value
    // does not tell whether a save took place.
    EXPECT_EQ(SaveGraphicsCommand(), D_O_K);
    ASSERT_EQ(recorder_.asked.size(), 1u);
    const test::Prompt& p = recorder_.asked[0];
    EXPECT_EQ(p.line1, "Cannot save graphics!");
    EXPECT_EQ(p.line2, "No romdata loaded!");
    EXPECT_EQ(p.line3, "Sorry.");
    EXPECT_EQ(p.button1, "&Okay");
    EXPECT_FALSE(fs::exists(BackupDir()));
}

TEST_F(SaveCommandTest, StoresTheCurrentBankAndSaysSaveComplete) {
    MakeGame({64, 64});
    AddBank();
    // Pixel (2, 1) of sprite 9 is bit 5 of byte 9 * 8 + 1 of the image,
    // in the second ROM file.
    BITMAP* bmp = GameDriver.GfxBanks[0].bitmap.get();
    const int before = getpixel(bmp, 9 * 8 + 2, 1);
    // With one plane the colours are 17 for a clear bit and 18 for a set one, so this flips the
    // bit whatever it was.
    putpixel(bmp, 9 * 8 + 2, 1, before == 17 ? 18 : 17);
    // The pixel was written straight into the bitmap, past the editor, so the bank has to be
    // marked by hand for the save to store it.
    MarkBankChanged(0);
    EXPECT_EQ(SaveGraphicsCommand(), D_O_K);
    ASSERT_EQ(recorder_.asked.size(), 1u);
    EXPECT_EQ(recorder_.asked[0].line1, "");
    EXPECT_EQ(recorder_.asked[0].line2, "Save complete");
    EXPECT_EQ(recorder_.asked[0].button1, "&Okay");
    // The busy pointer must be gone by the time the box opens, not just after it is closed.
    EXPECT_NE(recorder_.pointers[0], PointerKind::Busy);
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);
    EXPECT_EQ(test::ReadBytes(RomPath(0)), original_[0]);
    Bytes expected = original_[1];
    // Image byte 73 is byte 73 - 64 = 9 of the second ROM, and the third pixel from the left is
    // 0x80 >> 2 = 0x20. One flipped bit is the whole difference; the first ROM stays equal to its
    // original.
    expected[9 * 8 + 1 - 64] ^= 0x20;
    EXPECT_EQ(test::ReadBytes(RomPath(1)), expected);
    EXPECT_EQ(test::ReadBytes(BackupPath(1)), original_[1]);
}

TEST_F(SaveCommandTest, AFailedSaveShowsTheErrorAndNoSaveComplete) {
    MakeGame({16, 16, 16, 16});
    AddBank();
    ASSERT_EQ(chmod(RomPath(2).c_str(), 0444), 0);
    EXPECT_EQ(SaveGraphicsCommand(), D_O_K);
    // A single box: the error takes the place of "Save complete" and is not followed by it.
    ASSERT_EQ(recorder_.asked.size(), 1u);
    EXPECT_EQ(recorder_.asked[0].line1, "Error");
    EXPECT_EQ(recorder_.asked[0].line2, "Failed to open for write");
    EXPECT_EQ(recorder_.asked[0].button1, "Continue");
    // The pointer has to be put back on the failing path too.
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);
}

}  // namespace

namespace {

TEST_F(SaveCommandTest, ABankThatCannotBeStoredStopsTheSave) {
    MakeGame({64, 64});
    AddBank();
    // A bitmap lower than a sprite cannot be encoded.
    GfxBank& bank = GameDriver.GfxBanks[0];
    // 4 rows where the bank's sprites need 8. The mark that follows makes the save try to encode
    // it.
    bank.bitmap.reset(create_bitmap(8 * bank.total, 4));
    MarkBankChanged(0);
    EXPECT_EQ(SaveGraphicsCommand(), D_O_K);
    ASSERT_EQ(recorder_.asked.size(), 1u);
    EXPECT_EQ(recorder_.asked[0].line1, "Error");
    EXPECT_NE(recorder_.asked[0].line2.find("not stored"), std::string::npos) << recorder_.asked[0].line2;
    // Storing the bank comes before the backups, so a failure there leaves the disk untouched.
    EXPECT_FALSE(fs::exists(BackupDir()));
    EXPECT_EQ(test::ReadBytes(RomPath(0)), original_[0]);
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);
}

}  // namespace
