// The patch commands of the editor: Apply Patch reads the rebuilt files back
// and asks first about unsaved edits, Generate Patch offers to save first,
// and problems show in the problem box before an alert that says so.
#include "patch_fixtures.h"

namespace {

using namespace patchtest;

// The commands over a loaded game with one bank of 1-bit 8 x 8 sprites.
class PatchCommandTest : public PatchTest {
protected:
    void SetUp() override {
        PatchTest::SetUp();
        OneRom(Pattern(64, 0), Pattern(64, 0), 64);
        GameDriver.GfxRomData = Pattern(64, 0);
        GfxDecode L;
        L.planes = 1;
        L.charincrement = 64;
        for (int i = 0; i < 8; ++i) L.xoffsets[i] = i, L.yoffsets[i] = 8 * i;
        for (int b = 0; b < 2; ++b) {
            GameDriver.GfxBanksExtra.push_back(L);
            GfxBank bank;
            bank.width = bank.height = 8;
            bank.total = 8;
            bank.bitmap.reset(create_bitmap(64, 8));
            GameDriver.GfxBanks.push_back(std::move(bank));
        }
        GameDriver.GfxDecodes = 2;
        GameDriver.GameLoaded = true;
        EditorState.CurrentBank = 1;
        ASSERT_TRUE(SwitchBank(-1, 1));
    }
    void TearDown() override {
        EditorState.CurrentBank = 0;
        EditorState.ViewBank = nullptr;
        PatchTest::TearDown();
    }
};

TEST_F(PatchCommandTest, WithoutAGameTheCommandsOnlySaySo) {
    GameDriver.GameLoaded = false;
    EXPECT_EQ(GeneratePatchCommand(), D_O_K);
    EXPECT_EQ(ApplyPatchCommand(), D_O_K);
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    EXPECT_EQ(test::Prompts().asked[0].line1, "Cannot generate patch!");
    EXPECT_EQ(test::Prompts().asked[1].line1, "Cannot apply patch!");
    for (const test::Prompt& p : test::Prompts().asked) {
        EXPECT_EQ(p.line2, "No romdata loaded!");
        EXPECT_EQ(p.line3, "Sorry.");
        EXPECT_EQ(p.button1, "&Okay");
    }
    EXPECT_FALSE(fs::exists(MakeGamePath(GameDriver, kPatchDirName, "", false)));
}

// Bank b's bitmap as the image decodes it.
void ExpectBankShows(int b, const Bytes& image) {
    BitmapPtr expected(create_bitmap(64, 8));
    ASSERT_TRUE(DecodeBankFast(BankJob(GameDriver, b), image, expected.get()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(getpixel(GameDriver.GfxBanks[static_cast<size_t>(b)].bitmap.get(), x, y),
                      getpixel(expected.get(), x, y));
}

// An edit of sprite 2 of bank 1, stored into the bank (not saved), as one
// undo step; the image it makes once stored.
Bytes EditBankOne() {
    {
        UndoStep step;
        step.BankSprite(1, 2);
        BITMAP* bank = GameDriver.GfxBanks[1].bitmap.get();
        putpixel(bank, 2 * 8 + 3, 4, 17 + !(getpixel(bank, 2 * 8 + 3, 4) - 17));
        MarkBankChanged(1);
    }
    Bytes image = GameDriver.GfxRomData;
    image[2 * 8 + 4] ^= 0x80 >> 3;
    return image;
}

TEST_F(PatchCommandTest, ApplyShowsTheRebuiltFilesAndASaveKeepsThem) {
    // The saved ROM file differs from its backup in byte 9; its patch made,
    // the file is put back from the backup by hand.
    Bytes saved = Pattern(64, 0);
    saved[9] ^= 0xFF;
    test::WriteBytes(Rom(0), saved);
    GameDriver.GfxRomData = saved;
    ASSERT_TRUE(SwitchBank(-1, 1));
    EXPECT_EQ(GeneratePatchCommand(), D_O_K);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line2, "Patch generation complete");
    EXPECT_EQ(Records(0), (std::vector<ParsedRecord>{{9, {saved[9]}}}));
    test::WriteBytes(Rom(0), Pattern(64, 0));
    GameDriver.GfxRomData = Pattern(64, 0);
    ASSERT_TRUE(SwitchBank(-1, 1));
    {
        UndoStep step;  // a step of before, on an image that equals the files
        step.BankSprite(1, 0);
        putpixel(GameDriver.GfxBanks[1].bitmap.get(), 0, 0, 17);
    }

    test::Prompts().Reset();
    EXPECT_EQ(ApplyPatchCommand(), D_REDRAW);
    ASSERT_EQ(test::Prompts().asked.size(), 1u) << "no question: nothing was unsaved";
    EXPECT_EQ(test::Prompts().asked[0].line2, "Patch application complete");
    EXPECT_TRUE(test::Prompts().texts.empty());
    EXPECT_EQ(test::ReadBytes(Rom(0)), saved);
    EXPECT_EQ(GameDriver.GfxRomData, saved) << "the image is read again from the rebuilt files";
    EXPECT_EQ(EditorState.CurrentBank, 0);
    ExpectBankShows(0, saved);
    EXPECT_FALSE(CanUndo()) << "the image changed under the steps";
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);

    // Saving now writes what the patch made, instead of undoing it.
    EXPECT_EQ(SaveGraphicsCommand(), D_O_K);
    EXPECT_EQ(test::ReadBytes(Rom(0)), saved);
}

TEST_F(PatchCommandTest, ApplyWithUnsavedEditsAsksAndCancelChangesNothing) {
    Bytes patched = Pattern(64, 0);
    patched[40] = 0x5A;
    test::WriteBytes(Patch(0), Text("PATCH") + Rec(40, {0x5A}) + Text("EOF"));
    const Bytes edited = EditBankOne();
    ASSERT_TRUE(CanUndo());

    test::Prompts().alertAnswers = {2};  // Cancel
    EXPECT_EQ(ApplyPatchCommand(), D_O_K);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    const test::Prompt& q = test::Prompts().asked[0];
    EXPECT_EQ(q.line1, "Some edits are not saved:");
    EXPECT_EQ(q.button1, "&Continue");
    EXPECT_EQ(q.button2, "Cancel");
    EXPECT_EQ(test::ReadBytes(Rom(0)), Pattern(64, 0));
    EXPECT_EQ(EditorState.CurrentBank, 1);
    EXPECT_TRUE(CanUndo());
    ASSERT_TRUE(SwitchBank(1, 1));
    EXPECT_EQ(GameDriver.GfxRomData, edited);

    // Continue: the edit goes, the files and the screen show the patch.
    test::Prompts().Reset();
    EXPECT_EQ(ApplyPatchCommand(), D_REDRAW);
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    EXPECT_EQ(test::Prompts().asked[1].line2, "Patch application complete");
    EXPECT_EQ(test::ReadBytes(Rom(0)), patched);
    EXPECT_EQ(GameDriver.GfxRomData, patched);
    ExpectBankShows(0, patched);
    EXPECT_FALSE(CanUndo());
}

TEST_F(PatchCommandTest, ApplyThatChangesNothingKeepsTheHistory) {
    // No patch file: the ROM becomes a copy of its backup, which it is.
    EditBankOne();
    ASSERT_TRUE(SwitchBank(1, 1));
    test::WriteBytes(Rom(0), GameDriver.GfxRomData);
    test::WriteBytes(Backup(0), GameDriver.GfxRomData);
    MarkImageSaved(GameDriver);  // as a save leaves it
    EXPECT_EQ(ApplyPatchCommand(), D_REDRAW);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_TRUE(CanUndo());
}

TEST_F(PatchCommandTest, AProblemShowsItsLinesAndTheAlertSaysSo) {
    test::WriteBytes(Patch(0), Text("PATCH") + Rec(3, {1, 2, 3}));  // cut: no trailer
    EXPECT_EQ(ApplyPatchCommand(), D_REDRAW);
    ASSERT_EQ(test::Prompts().texts.size(), 1u);
    EXPECT_EQ(test::Prompts().texts[0].first, "Patch application problems");
    EXPECT_EQ(test::Prompts().texts[0].second,
              "Patch file \"" + Patch(0) + "\" is cut short: rom \"a.bin\" left as it was\n");
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line1, "Patch application failed");
    EXPECT_EQ(test::Prompts().asked[0].line2, "for 1 of the 1 ROM files.");
    EXPECT_EQ(test::Prompts().asked[0].line3, "Some ROM files failed!");
    EXPECT_EQ(test::ReadBytes(Rom(0)), Pattern(64, 0));
}

TEST_F(PatchCommandTest, GenerateWithUnsavedEditsOffersSaveFilesOrCancel) {
    struct Case {
        const char* name;
        int answer;        // 1 save first, 2 from the files, 3 cancel
        bool saved;        // the ROM file holds the edit afterwards
        bool patch;        // a patch file is made
        size_t alerts;     // the question, "Save complete", the final alert
    } cases[] = {
        {"cancel", 3, false, false, 1},
        {"from the files", 2, false, false, 2},
        {"save first", 1, true, true, 3},
    };
    const Bytes edited = EditBankOne();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Prompts().Reset();
        test::Prompts().alertAnswers = {c.answer};
        EXPECT_EQ(GeneratePatchCommand(), D_O_K);
        ASSERT_FALSE(test::Prompts().asked.empty());
        const test::Prompt& q = test::Prompts().asked[0];
        EXPECT_EQ(q.line1, "Some edits are not saved:");
        EXPECT_EQ(q.button1, "&Save first");
        EXPECT_EQ(q.button2, "&Files");
        EXPECT_EQ(q.button3, "Cancel");
        ASSERT_EQ(test::Prompts().asked.size(), c.alerts);
        if (c.alerts == 3) {
            EXPECT_EQ(test::Prompts().asked[1].line2, "Save complete");
        }
        EXPECT_EQ(test::ReadBytes(Rom(0)), c.saved ? edited : Pattern(64, 0));
        EXPECT_EQ(fs::exists(Patch(0)), c.patch);
        EXPECT_EQ(fs::exists(Patch(0) + ".bps"), c.patch);
    }
    // Saved, nothing is asked any more.
    test::Prompts().Reset();
    EXPECT_EQ(GeneratePatchCommand(), D_O_K);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line2, "Patch generation complete");
}

}  // namespace
