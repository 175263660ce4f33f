// The preferences dialog's binder: what it copies in at the start, what it
// copies back at the end, the notice only when the resolution really
// changed, the resolution menu's items and label, and the etched separator.
#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/preferences_dialog.h"
#include "model/editor_state.h"
#include "model/preferences.h"
#include "new_font.h"
#include "test_support.h"
#include "widgets/widgets.h"

namespace {

// Each test drives the binders by sending them dialog messages directly, so no dialog loop runs
// and nothing is clicked. Preferences, font, NewFont and StandardFont are globals that the binder
// reads and writes, so the fixture saves them before a test and puts them back afterwards.
class PreferencesDialogTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        saved_ = Preferences;
        savedFont_ = font;
        savedNew_ = NewFont;
        savedStandard_ = StandardFont;
        // The font box is judged by comparing pointers, so StandardFont and NewFont must be two
        // distinct fonts; the font current at setup serves as the standard one.
        StandardFont = font;
        NewFont = CreateNewFont();
        Preferences = PreferencesRecord{};
        dialog_ = PreferencesDialog();
    }
    void TearDown() override {
        // A test may end with font pointing at NewFont, so font is restored before NewFont is
        // destroyed; otherwise it would dangle.
        font = savedFont_;
        DestroyNewFont(NewFont);
        NewFont = savedNew_;
        StandardFont = savedStandard_;
        Preferences = saved_;
        EditorState.EditSprite.reset();
        test::TempDirTest::TearDown();
    }
    int Binder(int msg) { return PreferencesBinder(msg, &dialog_[kPrefBinder], 0); }
    bool Checked(int object) const { return dialog_[object].flags & D_SELECTED; }
    // Stands in for a click: only the D_SELECTED bit changes and the object's other flags stay.
    void Check(int object, bool on) {
        if (on)
            dialog_[object].flags |= D_SELECTED;
        else
            dialog_[object].flags &= ~D_SELECTED;
    }
    // Chooses item `index` of the resolution menu as do_menu would.
    static void ChooseItem(int index) {
        // Allegro points active_menu at the chosen item while its proc runs, and clears nothing
        // the proc could need before it returns. The index must name a real item; a cancelled menu
        // is tested by passing -1 straight to ResolutionChosen.
        active_menu = &ResolutionMenu[index];
        ResolutionMenu[index].proc();
        active_menu = nullptr;
        ResolutionChosen(index);
    }
    // Counts over everything asked since the last Prompts().Reset(), so a test with several rounds
    // either resets in between or expects the running total.
    size_t Notices() const {
        size_t n = 0;
        for (const test::Prompt& p : test::Prompts().asked)
            if (p.line1 == "The new screen resolution will") ++n;
        return n;
    }

    PreferencesRecord saved_;
    FONT* savedFont_ = nullptr;
    FONT* savedNew_ = nullptr;
    FONT* savedStandard_ = nullptr;
    DIALOG* dialog_ = nullptr;
};

TEST_F(PreferencesDialogTest, StartCopiesThePreferencesIn) {
    struct Case {
        bool subdirs, newFont, troll;
        int w, h;
        const char* label;
    };
    const Case cases[] = {
        {true, true, true, 320, 240, "320x240"},
        {false, false, false, 1024, 768, "1024x768"},
        {true, false, true, 800, 600, "800x600"},
    };
    // The dialog is shared by the rows: the second has to clear every box the first one set, and
    // the third tells the font box from the other two.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        Preferences.Driver_Subdirs = k.subdirs;
        Preferences.Troll_Magic = k.troll;
        Preferences.H_Res = k.w;
        Preferences.V_Res = k.h;
        Preferences.ROMPath = std::string("roms;") + k.label;
        // The font box has no field in Preferences here; its state comes from which font is
        // current.
        font = k.newFont ? NewFont : StandardFont;
        EXPECT_EQ(Binder(MSG_START), D_REDRAW);
        EXPECT_EQ(Checked(kPrefSubdirs), k.subdirs);
        EXPECT_EQ(Checked(kPrefFont), k.newFont);
        EXPECT_EQ(Checked(kPrefTroll), k.troll);
        EXPECT_EQ(ResolutionLabel(), k.label);
        EXPECT_EQ(RomPathField(), Preferences.ROMPath);
        // For an edit field d2 is the cursor position, so the cursor starts after the last
        // character: "roms;320x240" gives 12.
        EXPECT_EQ(dialog_[kPrefRomPath].d2, static_cast<int>(Preferences.ROMPath.size()));
    }
}

TEST_F(PreferencesDialogTest, EndCopiesTheDialogBack) {
    font = NewFont;
    Binder(MSG_START);
    Check(kPrefSubdirs, false);
    Check(kPrefFont, false);
    Check(kPrefTroll, false);
    EXPECT_EQ(Binder(MSG_END), D_O_K);
    EXPECT_FALSE(Preferences.Driver_Subdirs);
    EXPECT_FALSE(Preferences.Troll_Magic);
    EXPECT_EQ(font, StandardFont);
    EXPECT_EQ(Notices(), 0u);

    // A second opening must read the state the first closing left, here the standard font, before
    // the boxes are turned on again.
    Binder(MSG_START);
    EXPECT_FALSE(Checked(kPrefFont));
    Check(kPrefSubdirs, true);
    Check(kPrefFont, true);
    Binder(MSG_END);
    EXPECT_TRUE(Preferences.Driver_Subdirs);
    EXPECT_EQ(font, NewFont);
}

TEST_F(PreferencesDialogTest, RomPathEditedInTheFieldIsKeptAndMayBeEmptied) {
    Binder(MSG_START);
    // The edit field's text lives in this buffer. The pointer is used again after the next
    // MSG_START, so the binder must refill the same buffer, not swap it for another.
    char* field = static_cast<char*>(dialog_[kPrefRomPath].dp);
    // d1 is the most characters the field takes, without the terminator. The write of up to 1024
    // bytes below depends on it, hence ASSERT.
    ASSERT_EQ(dialog_[kPrefRomPath].d1, 1023);
    std::snprintf(field, 1024, "%s", "/roms;/more/roms");
    Binder(MSG_END);
    EXPECT_EQ(Preferences.ROMPath, "/roms;/more/roms");

    Binder(MSG_START);
    field[0] = '\0';
    Binder(MSG_END);
    EXPECT_EQ(Preferences.ROMPath, "");

    // The longest path the preferences hold goes through whole.
    Preferences.ROMPath = std::string(1023, 'r');
    // 1023 characters and the terminator fill the 1024 bytes exactly, so a limit one too small
    // would drop the last character.
    Binder(MSG_START);
    Binder(MSG_END);
    EXPECT_EQ(Preferences.ROMPath, std::string(1023, 'r'));
}

TEST_F(PreferencesDialogTest, ResolutionItemsSetThePreferencesAndTheLabel) {
    const struct {
        const char* text;
        int w, h;
    } items[] = {{"320x240", 320, 240}, {"320x400", 320, 400}, {"320x480", 320, 480},
                 {"640x480", 640, 480}, {"800x600", 800, 600}, {"1024x768", 1024, 768}};
    Binder(MSG_START);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(items[i].text);
        EXPECT_STREQ(ResolutionMenu[i].text, items[i].text);
        // The choice reaches Preferences at once, without waiting for MSG_END.
        ChooseItem(i);
        EXPECT_EQ(Preferences.H_Res, items[i].w);
        EXPECT_EQ(Preferences.V_Res, items[i].h);
        EXPECT_EQ(ResolutionLabel(), items[i].text);
    }
    // A null text ends an Allegro menu, so this also proves that there are exactly six items.
    EXPECT_EQ(ResolutionMenu[6].text, nullptr);

    // A cancelled menu changes nothing.
    ResolutionChosen(-1);
    EXPECT_EQ(ResolutionLabel(), "1024x768");
    EXPECT_EQ(Preferences.H_Res, 1024);
}

TEST_F(PreferencesDialogTest, TheNoticeOnlyWhenTheResolutionReallyChanged) {
    Binder(MSG_START);
    Binder(MSG_END);
    EXPECT_EQ(Notices(), 0u);

    Binder(MSG_START);
    ChooseItem(3);  // 640x480
    Binder(MSG_END);
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_EQ(Notices(), 1u);
    const test::Prompt& notice = test::Prompts().asked.back();
    EXPECT_EQ(notice.line2, "be active the next time DUZUVA");
    EXPECT_EQ(notice.line3, "is restarted");
    EXPECT_EQ(notice.button1, "Okay");
    EXPECT_EQ(notice.button2, "");

    // 640x480 and back to the resolution the dialog opened with: no notice.
    test::Prompts().Reset();
    // Preferences still hold 640x480 from the round before, so that is the starting point. What
    // counts is the resolution at the start against the one at the end, not whether a choice was
    // made.
    Binder(MSG_START);
    ChooseItem(4);
    ChooseItem(3);
    Binder(MSG_END);
    EXPECT_EQ(Notices(), 0u);

    // Only the height differs.
    Binder(MSG_START);
    ChooseItem(0);
    ChooseItem(1);
    Binder(MSG_END);
    EXPECT_EQ(Notices(), 1u);
}

TEST_F(PreferencesDialogTest, OpeningAndClosingLeavesTheEditSpriteAlone) {
    ResetEditSprite(16, 16);
    BITMAP* sprite = EditorState.EditSprite.get();
    // Sixteen different colours, 20 to 35, so that a cleared or shifted sprite shows up.
    for (int i = 0; i < 16; ++i) putpixel(sprite, i, i, 20 + i);
    EditorState.LeftColor = 30;
    EditorState.RightColor = 31;
    font = NewFont;
    Binder(MSG_START);
    Binder(MSG_END);
    EXPECT_EQ(EditorState.EditSprite.get(), sprite);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(getpixel(sprite, i, i), 20 + i);
    EXPECT_EQ(EditorState.LeftColor, 30);
    EXPECT_EQ(EditorState.RightColor, 31);
    EXPECT_EQ(font, NewFont);
}

TEST_F(PreferencesDialogTest, TheBinderDrawsAnEtchedLineUnderTheTitle) {
    test::MemoryScreen screen;
    clear_to_color(screen.bmp(), 0);
    // A copy, so moving it leaves the shared dialog as it was. The origin (3, 2) is off zero to
    // show that the line is placed relative to the object.
    DIALOG binder = dialog_[kPrefBinder];
    binder.x = 3;
    binder.y = 2;
    PreferencesBinder(MSG_DRAW, &binder, 0);
    // Both ends belong to the line. With x = 3 it starts at column 13, and with y = 2 it covers
    // rows 22 and 23; the pixels just outside must keep the background 0.
    const int left = binder.x + 10, right = binder.x + binder.w - 10;
    EXPECT_EQ(getpixel(screen.bmp(), left - 1, binder.y + 20), 0);
    for (int x = left; x <= right; ++x) {
        ASSERT_EQ(getpixel(screen.bmp(), x, binder.y + 20), kKitText) << x;
        ASSERT_EQ(getpixel(screen.bmp(), x, binder.y + 21), kKitDark) << x;
    }
    EXPECT_EQ(getpixel(screen.bmp(), right + 1, binder.y + 20), 0);
    EXPECT_EQ(getpixel(screen.bmp(), left, binder.y + 22), 0);
}

// The window scale beside the Part's objects: its label, the menu's choice,
// and the notice of the next start, once, when the scale or the resolution
// changed.
TEST_F(PreferencesDialogTest, ScaleButtonShowsAndSetsTheScaleForTheNextStart) {
    auto scaleNotices = [] {
        size_t n = 0;
        for (const test::Prompt& p : test::Prompts().asked) n += p.line1 == "The new window scale will";
        return n;
    };
    // One opening and closing with both binders, the resolution's first for each message. -1 means
    // a cancelled scale menu or an untouched resolution. The prompts are reset so that the counts
    // belong to this run alone, and the label is copied before the choice can change it.
    auto run = [&](int startScale, int chosen, int resolutionItem) {
        test::Prompts().Reset();
        Preferences.Scale = startScale;
        Binder(MSG_START);
        ScaleBinder(MSG_START, &dialog_[kPrefScaleBinder], 0);
        const std::string label = ScaleLabel();
        if (resolutionItem >= 0) ChooseItem(resolutionItem);
        ScaleChosen(chosen);
        Binder(MSG_END);
        ScaleBinder(MSG_END, &dialog_[kPrefScaleBinder], 0);
        return label;
    };
    EXPECT_EQ(run(0, -1, -1), "Fit desktop");
    EXPECT_EQ(Preferences.Scale, 0);
    EXPECT_EQ(scaleNotices(), 0u);
    EXPECT_EQ(run(3, 2, -1), "3x");
    // The menu index is the scale itself: item 2 is 2x, and item 0 fits the desktop.
    EXPECT_EQ(Preferences.Scale, 2);
    EXPECT_EQ(ScaleLabel(), "2x");
    EXPECT_EQ(scaleNotices(), 1u);
    EXPECT_EQ(Notices(), 0u);
    // Both changed: the resolution's notice alone says it.
    run(2, 0, 3);
    // The scale is stored even though its own notice is held back.
    EXPECT_EQ(Preferences.Scale, 0);
    EXPECT_EQ(scaleNotices(), 0u);
    EXPECT_EQ(Notices(), 1u);
    // Choosing the scale it had: no notice.
    run(4, 4, -1);
    EXPECT_EQ(scaleNotices(), 0u);
    EXPECT_EQ(std::string(ScaleMenu[8].text), "&8x");
}

}  // namespace

namespace {

// The patch files button: its label from the preferences at the start, and
// the formats it sets, kept in duzuva.ini for the next start.
TEST_F(PreferencesDialogTest, PatchFormatsButtonShowsAndSetsTheFormats) {
    struct Case {
        const char* before;
        int chosen;  // menu item, -1 cancelled
        const char* label, *after;
    } cases[] = {
        {"both", -1, "IPS and BPS", "both"},
        {"both", 1, "IPS and BPS", "ips"},
        {"ips", 2, "IPS only", "bps"},
        {"bps", 0, "BPS only", "both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + std::string(" ") + std::to_string(c.chosen));
        Preferences.Patch_Formats = c.before;
        Binder(MSG_START);
        // Checked before the choice, since it must show what the preferences held at the start.
        EXPECT_EQ(PatchFormatsLabel(), c.label);
        PatchFormatsChosen(c.chosen);
        Binder(MSG_END);
        EXPECT_EQ(Preferences.Patch_Formats, c.after);
    }
    // The last row chose "both", and the button's text has followed without another MSG_START.
    EXPECT_STREQ(static_cast<const char*>(dialog_[kPrefPatchFormats].dp), "IPS and BPS");

    // Kept in the preferences file; anything else there reads as both.
    for (const char* text : {"bps", "zip"}) {
        test::WriteFile(kPreferencesFile, std::string("[System]\nPatch_Formats = ") + text + "\n");
        // ReadPreferences works on Allegro's current config file, so the state is pushed before
        // switching files and popped afterwards to leave other tests their own.
        push_config_state();
        set_config_file(kPreferencesFile);
        ReadPreferences();
        pop_config_state();
        // "zip" is read while Preferences still hold "bps" from the pass before, so "both" here is
        // a real fallback and not an old value left in place.
        EXPECT_EQ(Preferences.Patch_Formats, std::string(text) == "bps" ? "bps" : "both");
    }
}

}  // namespace
