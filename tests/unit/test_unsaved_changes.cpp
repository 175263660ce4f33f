// The unsaved changes of a game: the marker that follows the ROM image back
// and forth (also through undo and redo), the recovery journal written as
// the editor stores sprites and offered back when the game is opened, and
// the save that asks before it writes over a ROM file changed on disk.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/main_screen.h"
#include "editor/open_game.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "rom/bank_sprites.h"
#include "rom/bank_switch.h"
#include "rom/image_edits.h"
#include "rom/recovery_journal.h"
#include "rom/rom_stamps.h"
#include "journaled_game.h"
#include "test_support.h"
#include "undo/history.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

const char kRom[] = "tiny/gfx1.bin";
const char kJournal[] = "tiny/zeriri/.duzuva-journal";

// Tiny: four 8x8 one-plane sprites over 32 bytes of 0x5A.
class UnsavedChangesTest : public test::JournaledGameTest {
protected:
    void SetUp() override {
        test::JournaledGameTest::SetUp();
        test::WriteTinyGame();
        OpenJournaled("drivers/tiny.ini");
    }

    static void ChangeOnDisk(const Bytes& bytes) {
        test::WriteBytes(kRom, bytes);
        // Seconds later than any time it had, whatever the file system's clock.
        static time_t later = time(nullptr);
        later += 10;
        struct timespec times[2] = {{0, UTIME_OMIT}, {later, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, kRom, times, 0), 0);
    }
};

TEST_F(UnsavedChangesTest, TheMarkerFollowsTheImageThroughStoresUndoRedoAndSave) {
    EXPECT_FALSE(HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(kJournal));
    Paint(1, 0, 0, 1);  // byte 8 goes from 0x5A to 0xDA
    EXPECT_TRUE(HasUnsavedChanges());
    EXPECT_EQ(GameDriver.GfxRomData[8], 0xDA) << "the image holds the store at once";
    EXPECT_TRUE(fs::exists(kJournal)) << "the store reached the journal at once";
    ASSERT_TRUE(Undo());
    EXPECT_FALSE(HasUnsavedChanges()) << "undone back to the files";
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(HasUnsavedChanges());
    Paint(1, 0, 0, 0);  // by hand back to the files' value
    EXPECT_FALSE(HasUnsavedChanges());
    Paint(2, 7, 7, 1);
    EXPECT_TRUE(HasUnsavedChanges());

    SaveGraphicsCommand();
    EXPECT_FALSE(HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(kJournal)) << "saving removes the journal";
    Bytes saved(32, 0x5A);
    saved[2 * 8 + 7] = 0x5B;
    EXPECT_EQ(test::ReadBytes(kRom), saved);
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(HasUnsavedChanges()) << "the saved state is the one of the files now";
}

TEST_F(UnsavedChangesTest, RevertDropsTheChangesAndTheJournal) {
    Paint(0, 3, 3, 0);
    ASSERT_TRUE(fs::exists(kJournal));
    test::Prompts().alertAnswers = {1};  // "&Continue"
    RevertCommand();
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_FALSE(HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(kJournal));
    EXPECT_EQ(GameDriver.GfxRomData, Bytes(32, 0x5A));
}

// The save finds the ROM file changed since it was read and asks; each
// answer does what it says, and only Overwrite writes.
TEST_F(UnsavedChangesTest, AFileChangedOnDiskIsNotOverwrittenUnasked) {
    struct Case {
        const char* name;
        std::deque<int> answers;
        bool written;      // the image went into the file
        bool reloaded;     // the image is the file's new bytes
    } cases[] = {
        {"Cancel", {3}, false, false},
        {"Overwrite", {1}, true, false},
        {"Reload, confirmed", {2, 1}, false, true},
        {"Reload, then cancelled", {2, 2}, false, false},
    };
    const Bytes theirs(32, 0x11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnloadGame();
        fs::remove(kJournal);
        ChangeOnDisk(Bytes(32, 0x5A));
        ASSERT_TRUE(OpenGame("drivers/tiny.ini"));
        Paint(0, 0, 0, 1);
        ChangeOnDisk(theirs);
        test::Prompts().Reset();
        test::Prompts().alertAnswers = c.answers;
        SaveGraphicsCommand();
        ASSERT_FALSE(test::Prompts().asked.empty());
        const test::Prompt& q = test::Prompts().asked[0];
        EXPECT_EQ(q.line1 + " " + q.line2, "gfx1.bin changed on disk since it was read");
        EXPECT_EQ(q.button1 + q.button2 + q.button3, "&Overwrite&Reload&Cancel");
        Bytes mine(32, 0x5A);
        mine[0] = 0xDA;
        EXPECT_EQ(test::ReadBytes(kRom), c.written ? mine : theirs);
        EXPECT_EQ(GameDriver.GfxRomData, c.reloaded ? theirs : mine);
        EXPECT_EQ(HasUnsavedChanges(), !c.written && !c.reloaded);
        EXPECT_EQ(fs::exists(kJournal), !c.written && !c.reloaded);
        EXPECT_EQ(test::Prompts().asked.back().line2 == "Save complete", c.written);
    }
}

TEST_F(UnsavedChangesTest, AFileOnlyTouchedOrRewrittenTheSameIsNoChange) {
    Paint(0, 0, 0, 1);
    ChangeOnDisk(Bytes(32, 0x5A));
    EXPECT_TRUE(RomFilesChangedOnDisk(GameDriver).empty());
    SaveGraphicsCommand();
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line2, "Save complete");
    ChangeOnDisk(Bytes(33, 0x5A));  // one byte longer
    EXPECT_EQ(RomFilesChangedOnDisk(GameDriver), std::vector<std::string>{"gfx1.bin"});
}

// Two planes 64 bytes apart, so one sprite's bytes lie in two ranges of one
// page: after every random store the count of unsaved bytes is exactly the
// number of image bytes that differ from the file.
TEST_F(UnsavedChangesTest, TheUnsavedBytesAreExactlyThoseThatDifferFromTheFiles) {
    UnloadGame();
    test::WriteFile("drivers/planes.ini",
                    "[General]\nDescription = Planes\n[Layout]\nGfxDecodes = 1\n"
                    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 8\nplanes = 2\nstart = 0\n"
                    "charincrement = 64\nplaneoffsets = 0 512\nxoffsets = 0 1 2 3 4 5 6 7\n"
                    "yoffsets = 0 8 16 24 32 40 48 56\n[GraphicsRoms]\nRom1 = 0 128 planes.bin\n");
    Bytes files(128);
    for (size_t i = 0; i < files.size(); ++i) files[i] = static_cast<uint8_t>(i * 53 + 7);
    test::WriteBytes("planes/planes.bin", files);
    OpenJournaled("drivers/planes.ini");
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 400; ++i) {
        Paint(static_cast<int>(next(8)), static_cast<int>(next(8)), static_cast<int>(next(8)),
              static_cast<int>(next(4)));
        uint64_t differ = 0;
        for (size_t b = 0; b < files.size(); ++b) differ += GameDriver.GfxRomData[b] != files[b];
        ASSERT_EQ(GameDriver.GfxRomDataSaved.differing, differ) << "after store " << i;
        ASSERT_EQ(HasUnsavedChanges(), differ > 0);
    }
    // Every sprite painted back as the file has it: nothing unsaved, nothing kept.
    const Bytes edited = GameDriver.GfxRomData;
    GameDriver.GfxRomData = files;
    BITMAP* bank = GameDriver.GfxBanks.at(0).bitmap.get();
    ASSERT_TRUE(DecodeBank(GameDriver, 0));
    BitmapPtr asFiles(create_bitmap_ex(8, bank->w, bank->h));
    blit(bank, asFiles.get(), 0, 0, 0, 0, bank->w, bank->h);
    GameDriver.GfxRomData = edited;
    ASSERT_TRUE(DecodeBank(GameDriver, 0));
    for (int n = 0; n < 8; ++n) {
        blit(asFiles.get(), EditorState.EditSprite.get(), n * 8, 0, 0, 0, 8, 8);
        StoreSprite(GameDriver, 0, n, EditorState.EditSprite.get());
    }
    EXPECT_EQ(GameDriver.GfxRomData, files);
    EXPECT_FALSE(HasUnsavedChanges());
    EXPECT_TRUE(GameDriver.GfxRomDataSaved.pages.empty());
}

}  // namespace
