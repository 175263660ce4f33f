// The recovery journal: records written as the image changes and read back
// whole, a journal cut at any byte recovering exactly its whole records, a
// journal over ROM files changed since recovering only what they do not
// touch, undo and redo journaled like any store, and the question at
// opening: Recover, Discard, Cancel.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "editor/open_game.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "rom/bank_sprites.h"
#include "rom/image_edits.h"
#include "rom/recovery_journal.h"
#include "journaled_game.h"
#include "test_support.h"
#include "undo/history.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

const char kJournal[] = "two/zeriri/.duzuva-journal";

// "two": eight 8x8 one-plane sprites over two ROM files of 32 bytes, a.bin
// (sprites 0 to 3) and b.bin (sprites 4 to 7).
void WriteTwoRomGame() {
    test::WriteFile("drivers/two.ini",
                    "[General]\nDescription = Two\n[Layout]\nGfxDecodes = 1\n"
                    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 8\nplanes = 1\nstart = 0\n"
                    "charincrement = 64\nplaneoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\n"
                    "yoffsets = 0 8 16 24 32 40 48 56\n[GraphicsRoms]\nRom1 = 0 32 a.bin\nRom2 = 32 32 b.bin\n");
    test::WriteBytes("two/a.bin", Bytes(32, 0x00));
    test::WriteBytes("two/b.bin", Bytes(32, 0xFF));
}

class JournalTest : public test::JournaledGameTest {
protected:
    void SetUp() override {
        test::JournaledGameTest::SetUp();
        WriteTwoRomGame();
        OpenJournaled("drivers/two.ini");
    }
    // What a new run finds: the game loaded from the files as they are, no
    // journal open, no question asked yet.
    static void Reload() {
        UnloadGame();
        CloseJournal();
        ASSERT_TRUE(LoadGame("drivers/two.ini"));
    }
};

struct Edit {
    int sprite, x, y, colour;
};

// Tables of edit sequences: every journal reads back as the records that
// were written, and replays into the image they made.
TEST_F(JournalTest, EditSequencesReplayIntoTheImageTheyMade) {
    const std::vector<std::vector<Edit>> sequences = {
        {{0, 0, 0, 1}},
        {{0, 0, 0, 1}, {0, 0, 0, 0}},                 // and back: nothing left to recover
        {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}},
        {{1, 7, 7, 1}, {5, 0, 3, 0}, {7, 4, 4, 0}},   // both files
        {{3, 0, 0, 1}, {3, 1, 0, 1}, {3, 7, 7, 1}, {4, 0, 0, 0}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        SCOPED_TRACE(s);
        UnloadGame();
        fs::remove(kJournal);
        ASSERT_TRUE(OpenGame("drivers/two.ini"));
        for (const Edit& e : sequences[s]) Paint(e.sprite, e.x, e.y, e.colour);
        const Bytes edited = GameDriver.GfxRomData;
        const bool unsaved = HasUnsavedChanges();
        Reload();
        // With nothing unsaved left, leaving the game removed its journal.
        ASSERT_EQ(fs::exists(kJournal), unsaved);
        if (!unsaved) continue;
        const JournalContents journal = ReadJournal(kJournal);
        ASSERT_TRUE(journal.readable);
        EXPECT_FALSE(journal.cut);
        EXPECT_EQ(journal.records.size(), sequences[s].size()) << "one record per store that changed a byte";
        const ReplayResult r = ReplayJournal(GameDriver, journal);
        EXPECT_EQ(r.replayed, r.records);
        EXPECT_TRUE(r.changedFiles.empty());
        EXPECT_EQ(GameDriver.GfxRomData, edited);
        EXPECT_EQ(HasUnsavedChanges(), unsaved);
        EXPECT_EQ(test::ReadBytes("two/a.bin"), Bytes(32, 0x00)) << "replay never writes a ROM file";
    }
}

// A journal cut at any byte (a crash in the middle of a write) recovers the
// records that are whole and says the last one was cut.
TEST_F(JournalTest, AJournalCutAnywhereRecoversItsWholeRecords) {
    Paint(0, 0, 0, 1);
    Paint(5, 1, 1, 0);
    Paint(2, 2, 2, 1);
    Reload();
    const Bytes whole = test::ReadBytes(kJournal);
    const JournalContents all = ParseJournal(whole);
    ASSERT_EQ(all.records.size(), 3u);
    const size_t header = JournalHeaderBytes(GameDriver, 0).size();
    std::vector<size_t> ends = {header};
    for (const JournalRecord& rec : all.records) ends.push_back(ends.back() + JournalRecordBytes(rec.offset, rec.bytes).size());
    ASSERT_EQ(ends.back(), whole.size());
    for (size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        const JournalContents j = ParseJournal(std::span<const uint8_t>(whole.data(), length));
        if (length < header) {
            EXPECT_FALSE(j.readable);
            continue;
        }
        size_t whole_records = 0;
        while (whole_records + 1 < ends.size() && ends[whole_records + 1] <= length) ++whole_records;
        EXPECT_TRUE(j.readable);
        EXPECT_EQ(j.records.size(), whole_records);
        EXPECT_EQ(j.cut, length != ends[whole_records]);
    }
    // A damaged byte inside the second record: the first comes back.
    Bytes damaged = whole;
    damaged[ends[1] + 13] ^= 0x40;
    const JournalContents j = ParseJournal(damaged);
    EXPECT_EQ(j.records.size(), 1u);
    EXPECT_TRUE(j.cut);
    const ReplayResult r = ReplayJournal(GameDriver, j);
    const RecoveryNotice notice = RecoveryNoticeFor(r);
    EXPECT_EQ(notice.line1, "Recovered 1 of 2 changes.");
    EXPECT_EQ(notice.line2, "Left out: a last change, cut short");
}

// A ROM file changed since the journal was written: the records over its
// bytes are left out and named, the others come back.
TEST_F(JournalTest, AJournalOverAChangedRomFileRecoversOnlyTheOtherFile) {
    Paint(1, 0, 0, 1);  // a.bin byte 8
    Paint(6, 0, 0, 0);  // b.bin byte 16
    Reload();
    test::WriteBytes("two/b.bin", Bytes(32, 0xEE));
    Reload();
    const ReplayResult r = ReplayJournal(GameDriver, ReadJournal(kJournal));
    EXPECT_EQ(r.records, 2u);
    EXPECT_EQ(r.replayed, 1u);
    EXPECT_EQ(r.changedFiles, std::vector<std::string>{"b.bin"});
    EXPECT_EQ(GameDriver.GfxRomData[8], 0x80);
    EXPECT_EQ(GameDriver.GfxRomData[48], 0xEE);
    const RecoveryNotice notice = RecoveryNoticeFor(r);
    EXPECT_EQ(notice.line1, "Recovered 1 of 2 changes.");
    EXPECT_EQ(notice.line2, "Left out: b.bin changed");
    EXPECT_EQ(test::ReadBytes("two/b.bin"), Bytes(32, 0xEE));
}

// Undo and redo change the image like any store, so the journal ends where
// the user left off.
TEST_F(JournalTest, UndoAndRedoAreJournaled) {
    Paint(0, 0, 0, 1);
    Paint(0, 1, 0, 1);
    ASSERT_TRUE(Undo());
    const Bytes afterUndo = GameDriver.GfxRomData;
    Reload();
    ReplayJournal(GameDriver, ReadJournal(kJournal));
    EXPECT_EQ(GameDriver.GfxRomData, afterUndo);
    EXPECT_EQ(GameDriver.GfxRomData[0], 0x80);

    UnloadGame();
    fs::remove(kJournal);
    ASSERT_TRUE(OpenGame("drivers/two.ini"));
    Paint(0, 0, 0, 1);
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    const Bytes afterRedo = GameDriver.GfxRomData;
    Reload();
    ReplayJournal(GameDriver, ReadJournal(kJournal));
    EXPECT_EQ(GameDriver.GfxRomData, afterRedo);
}

TEST_F(JournalTest, OpeningAGameWithAJournalAsksAndEachAnswerDoesWhatItSays) {
    Paint(2, 3, 3, 1);
    const Bytes edited = GameDriver.GfxRomData;
    UnloadGame();
    ASSERT_TRUE(fs::exists(kJournal)) << "unsaved changes keep their journal when the game is left";
    const Bytes journal = test::ReadBytes(kJournal);
    struct stat st;
    ASSERT_EQ(stat(kJournal, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "private, as the backup directory is";

    // Cancel: the game stays closed and the journal as it was.
    test::Prompts().alertAnswers = {3};
    bool cancelled = false;
    EXPECT_FALSE(OpenGame("drivers/two.ini", &cancelled));
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    const test::Prompt q = test::Prompts().asked[0];
    EXPECT_EQ(q.line1, "Recover the unsaved changes");
    EXPECT_EQ(q.line2.substr(0, 3), "of ");
    EXPECT_EQ(q.line2.back(), '?');
    EXPECT_EQ(q.button1 + q.button2 + q.button3, "&Recover&Discard&Cancel");
    EXPECT_FALSE(GameDriver.GameLoaded);
    EXPECT_EQ(test::ReadBytes(kJournal), journal);

    // Recover: the edit is back, marked unsaved, and the journal goes on.
    test::Prompts().Reset();
    test::Prompts().alertAnswers = {1};
    ASSERT_TRUE(OpenGame("drivers/two.ini"));
    EXPECT_EQ(GameDriver.GfxRomData, edited);
    EXPECT_TRUE(HasUnsavedChanges());
    EXPECT_EQ(test::Prompts().asked.size(), 1u) << "nothing was left out, so nothing more is said";
    EXPECT_EQ(test::ReadBytes("two/a.bin"), Bytes(32, 0x00));
    Paint(0, 0, 0, 1);
    const Bytes more = GameDriver.GfxRomData;
    Reload();
    ReplayJournal(GameDriver, ReadJournal(kJournal));
    EXPECT_EQ(GameDriver.GfxRomData, more) << "the recovered journal holds the new edit too";

    // Discard: the files as they are, and no journal.
    UnloadGame();
    test::Prompts().Reset();
    test::Prompts().alertAnswers = {2};
    ASSERT_TRUE(OpenGame("drivers/two.ini"));
    EXPECT_FALSE(HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(kJournal));
    EXPECT_EQ(GameDriver.GfxRomData[0], 0x00);
}

TEST_F(JournalTest, ADamagedJournalIsSaidAndSetAside) {
    UnloadGame();
    test::WriteBytes(kJournal, {'D', 'Z', 'J', 'R', 'N', 'L', '0', '1', 0, 1, 2});
    test::Prompts().alertAnswers = {1};
    ASSERT_TRUE(OpenGame("drivers/two.ini"));
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    EXPECT_EQ(test::Prompts().asked[1].line1, "The recovery journal is damaged:");
    EXPECT_FALSE(fs::exists(kJournal));
    EXPECT_TRUE(fs::exists(std::string(kJournal) + ".unreadable"));
    EXPECT_FALSE(HasUnsavedChanges());
}

// duzuva-batch --discard-recovery (or the user) removed the journal while
// the editor had it open: the next store starts a new one that holds every
// unsaved change, not only the new one.
TEST_F(JournalTest, AJournalRemovedUnderTheEditorIsMadeAgainWhole) {
    Paint(0, 0, 0, 1);
    fs::remove(kJournal);
    Paint(5, 0, 0, 0);
    const Bytes edited = GameDriver.GfxRomData;
    Reload();
    ReplayJournal(GameDriver, ReadJournal(kJournal));
    EXPECT_EQ(GameDriver.GfxRomData, edited);
}

// Records hold the bytes that changed, not banks: a thousand stores into a
// large image journal kilobytes.
TEST_F(JournalTest, AThousandStoresJournalKilobytes) {
    UnloadGame();
    const int sprites = 32768;  // 1 MiB of packed 8x8 sprites of 4 planes
    test::WriteFile("drivers/big.ini",
                    "[General]\nDescription = Big\n[Layout]\nGfxDecodes = 1\n"
                    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 32768\nplanes = 4\nstart = 0\n"
                    "charincrement = 256\nplaneoffsets = 0 1 2 3\n"
                    "xoffsets = 0 4 8 12 16 20 24 28\nyoffsets = 0 32 64 96 128 160 192 224\n"
                    "[GraphicsRoms]\nRom1 = 0 1048576 big.bin\n");
    test::WriteBytes("big/big.bin", Bytes(size_t{1} << 20, 0));
    ASSERT_TRUE(OpenGame("drivers/big.ini"));
    for (int i = 0; i < 1000; ++i) {
        FetchSprite(GameDriver, 0, (i * 7919) % sprites, EditorState.EditSprite.get());
        putpixel(EditorState.EditSprite.get(), i % 8, (i / 8) % 8, kColorBase + 1 + i % 15);
        StoreSprite(GameDriver, 0, (i * 7919) % sprites, EditorState.EditSprite.get());
    }
    UnloadGame();
    EXPECT_LT(fs::file_size("big/zeriri/.duzuva-journal"), 64u * 1024);
}

}  // namespace
