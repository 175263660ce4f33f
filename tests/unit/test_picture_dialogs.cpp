// The picture, source and snapshot commands on a fake game: what they ask,
// what they write and remember, and the two dialogs' objects driven by
// messages on a memory screen.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "export/bank_picture.h"
#include "export/c_source.h"
#include "export/picture_dialogs.h"
#include "export/picture_file.h"
#include "export/snapshot.h"
#include "model/editor_state.h"
#include "widgets/pointers.h"
#include "main_screen_fixture.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using test::FakeBank;

// Answers the commands' dialogs with a script; the default closes with the
// object the dialog was given the focus on.
std::function<int(DIALOG*, int)> g_dialogScript;
// Set back to zero by SetUp and raised by RunScript. A test that expects zero proves that the
// command stopped before it opened a dialog.
int g_dialogsRun = 0;
// The fixture installs this in place of the real dialog loop. Its return value stands for the
// object that closed the dialog. The settings dialog is given the focus on kSettingsOk, so without
// a script it counts as accepted with the text it already had.
int RunScript(DIALOG* dialog, int focus) {
    ++g_dialogsRun;
    return g_dialogScript ? g_dialogScript(dialog, focus) : focus;
}

// Sends a message to every object, as the dialog manager does at its start
// and end.
void Broadcast(DIALOG* dialog, int msg) {
    // The walk ends at the object whose proc is null, so the array must end with one.
    for (DIALOG* d = dialog; d->proc; ++d) object_message(d, msg, 0);
}

// Gives a test its own preferences file, the scripted dialog runner and a memory screen. A test
// fills g_dialogScript and the queue of file answers first, then calls the command and looks at
// the prompts, the files and the preferences.
class PictureCommandTest : public test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Later reads and writes of settings go to this file, the one Files() leaves out of its
        // list.
        set_config_file("duzuva.ini");
        g_dialogScript = nullptr;
        g_dialogsRun = 0;
        // Has to come before a command is called, or the command would run its dialog for real and
        // wait for input.
        SetPictureDialogRunner(RunScript);
    }
    void TearDown() override {
        // The runner is global and would otherwise reach into later tests. The script is emptied
        // too, since its lambda may hold references to locals of the test that has ended.
        SetPictureDialogRunner(nullptr);
        g_dialogScript = nullptr;
        // Naming another file makes Allegro write out and drop the settings it holds, before the
        // base class takes down its part.
        set_config_file("elsewhere.ini");
        ScreenTest::TearDown();
    }
    std::string Config(const char* section, const char* key) {
        // With a null default a missing key comes back as null. The text "(none)" tells it apart
        // from a key stored with an empty value.
        const char* v = get_config_string(section, key, nullptr);
        return v ? v : "(none)";
    }
    // The settings dialog answered with OK after `perRow` was typed.
    void AnswerSettings(const std::string& perRow) {
        // perRow is captured by copy because the script runs later, after this function has
        // returned. The text goes straight into the field's own buffer, past its digit filter, so
        // it must not be longer than the four digits the field takes.
        g_dialogScript = [perRow](DIALOG* dialog, int) {
            std::strcpy(static_cast<char*>(dialog[kSettingsField].dp), perRow.c_str());
            return static_cast<int>(kSettingsOk);
        };
    }
    // As a member it exists before SetUp and until after TearDown, so objects have a bitmap to
    // draw on throughout the test, and the tests can read back the pixels.
    test::MemoryScreen memoryScreen_;
};

// The files in the working directory but the preferences file.
std::vector<std::string> Files() {
    std::vector<std::string> names;
    // The recursive walk also yields directories. A test that expects an empty list must not
    // create one itself.
    for (const auto& e : fs::recursive_directory_iterator("."))
        if (e.path().filename() != "duzuva.ini") names.push_back(e.path().string());
    return names;
}

// Width, height, number of sprites and planes. 1024 sprites divide evenly into rows of 32, while
// the 40 below leave a partial row at 7 to a row.
const FakeBank k8x8{8, 8, 1024, 4};
const FakeBank k16x16{16, 16, 40, 2};

// ---- Without a game -----------------------------------------------------------

TEST_F(PictureCommandTest, WithoutAGameEachCommandSaysSo) {
    // The commands differ in the first line of the message. The other two lines and the button are
    // the same for all three.
    const std::pair<int (*)(), const char*> commands[] = {
        {SaveBankPcxCommand, "Cannot save pcx!"},
        {LoadFromPcxCommand, "Cannot oade pcx!"},
        {SaveCSourceCommand, "Cannot save source!"},
    };
    for (auto [command, first] : commands) {
        // Forgets the prompts of the command before, so that the count below belongs to this one.
        test::Prompts().Reset();
        EXPECT_EQ(command(), D_REDRAW);
        ASSERT_EQ(test::Prompts().asked.size(), 1u) << first;
        const test::Prompt& p = test::Prompts().asked[0];
        EXPECT_EQ(p.line1, first);
        EXPECT_EQ(p.line2, "No romdata loaded!");
        EXPECT_EQ(p.line3, "Sorry.");
        EXPECT_EQ(p.button1, "&Okay");
    }
    // The check for a loaded game comes before the settings dialog, and nothing is written either.
    EXPECT_EQ(g_dialogsRun, 0);
    EXPECT_TRUE(Files().empty());
}

// ---- Save Bank PCX -------------------------------------------------------------

TEST_F(PictureCommandTest, SaveBankPcxWritesTheBankAsItsRomDataHoldsIt) {
    test::MakeFakeGame({k8x8});
    GameDriver.GameName = "abcdefgh";
    // An edit stored into the bank but not yet encoded reaches the picture:
    // the bank goes through the ROM image first.
    GfxBank& bank = GameDriver.GfxBanks[0];
    // The bank bitmap holds its sprites side by side in one row, so this is pixel (3, 2) of sprite
    // 4, at x = 35. Display colours start at kColorBase, which makes it colour 3 of the bank.
    putpixel(bank.bitmap.get(), 4 * 8 + 3, 2, kColorBase + 3);
    // Writing to the bitmap alone tells the bank nothing. The mark is what makes the command
    // encode the edit.
    MarkBankChanged(bank);
    UploadPaletteView();
    AnswerSettings("32");
    // The directory must exist beforehand, because saving does not create it.
    fs::create_directory("pics");
    test::Prompts().fileAnswers.push_back("pics/out.pcx");
    EXPECT_EQ(SaveBankPcxCommand(), D_REDRAW);

    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    const test::Prompt& asked = test::Prompts().asked[0];
    EXPECT_TRUE(asked.isFileSelect);
    EXPECT_EQ(asked.line1, "Enter A PCX Image filename:");
    // Six letters of the game's name and the bank number counted from 1. The directory is "."
    // because no Path has been stored yet.
    EXPECT_EQ(asked.line2, "./abcdef01.PCX");
    EXPECT_EQ(asked.line3, "PCX;PNG");

    PALETTE pal;
    BitmapPtr picture = ReadPicture("pics/out.pcx", pal);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 256);
    EXPECT_EQ(picture->h, 256);
    // The first cell, the edited sprite, the second cell of the second row at (8, 8) and the last
    // cell at (248, 248). The picture holds indices from 0, so kColorBase is added before
    // comparing with the bank.
    for (int n : {0, 4, 33, 1023})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(getpixel(picture.get(), (n % 32) * 8 + x, (n / 32) * 8 + y) + kColorBase,
                          test::BankPixel(0, n, x, y));
    // Checks the edit against a fixed number, since the comparison above would also pass if the
    // edit had been lost on both sides.
    EXPECT_EQ(getpixel(picture.get(), 4 * 8 + 3, 2), 3);
    // Entry k of the file's palette is the display colour kColorBase + k, matching the shift of
    // the pixels.
    for (int k = 0; k < PaletteView.count; ++k) {
        EXPECT_EQ(pal[k].r, PaletteView.colors[kColorBase + k].r) << k;
        EXPECT_EQ(pal[k].g, PaletteView.colors[kColorBase + k].g) << k;
        EXPECT_EQ(pal[k].b, PaletteView.colors[kColorBase + k].b) << k;
    }
    EXPECT_EQ(Config("PCX_Rip", "NumPerRow"), "32");
    EXPECT_EQ(Config("PCX_Rip", "Path"), "pics");
    // The next proposal starts in the directory last used.
    test::Prompts().Reset();
    // The script still answers 32, but Reset has emptied the file answers, so the selector is
    // cancelled. Its prompt is recorded all the same, and the proposal can be read from it.
    EXPECT_EQ(SaveBankPcxCommand(), D_REDRAW);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line2, "pics/abcdef01.PCX");
}

TEST_F(PictureCommandTest, SaveBankPcxWritesPngByTheExtension) {
    test::MakeFakeGame({k16x16});
    AnswerSettings("7");
    test::Prompts().fileAnswers.push_back("out.png");
    SaveBankPcxCommand();
    BitmapPtr picture = ReadPicture("out.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 7 * 16);
    // Rounded up: 40 / 7 gives 5 full rows of 35 sprites, and the remaining 5 need a sixth, so the
    // picture is 112 x 96.
    EXPECT_EQ(picture->h, 6 * 16);  // 40 sprites: five full rows and one of five
    // Column 5 of row 5 would be sprite 40, one past the last, so its middle is colour 0.
    EXPECT_EQ(getpixel(picture.get(), 5 * 16 + 8, 5 * 16 + 8), 0);
    // Sprite 39 is the last one: 39 % 7 = 4 and 39 / 7 = 5, which puts its pixel (1, 1) at (65,
    // 81).
    EXPECT_EQ(getpixel(picture.get(), 4 * 16 + 1, 5 * 16 + 1) + kColorBase, test::BankPixel(0, 39, 1, 1));
}

TEST_F(PictureCommandTest, CancellingTheDialogOrTheFileSelectorWritesNothing) {
    test::MakeFakeGame({k8x8});
    // A value stored beforehand shows whether a cancelled command overwrites the directory.
    set_config_string("PCX_Rip", "Path", "elsewhere");
    g_dialogScript = [](DIALOG*, int) { return static_cast<int>(kSettingsCancel); };
    SaveBankPcxCommand();
    // Cancelling the settings ends the command before the file selector, and the number is not
    // stored.
    EXPECT_TRUE(test::Prompts().asked.empty());
    EXPECT_EQ(Config("PCX_Rip", "NumPerRow"), "(none)");

    AnswerSettings("16");
    SaveBankPcxCommand();  // the file selector is cancelled
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    // The number is stored as soon as the settings are accepted, even if no file is chosen
    // afterwards. The directory waits for a chosen file, so it keeps its old value.
    EXPECT_EQ(Config("PCX_Rip", "NumPerRow"), "16");
    EXPECT_EQ(Config("PCX_Rip", "Path"), "elsewhere");
    EXPECT_TRUE(Files().empty());
}

TEST_F(PictureCommandTest, NoSpritesToARowIsRefused) {
    test::MakeFakeGame({k8x8});
    set_config_string("PCX_Rip", "NumPerRow", "8");
    // All three texts read as zero, which would leave no width to divide the sprites into.
    for (const char* text : {"0", "", "0000"}) {
        test::Prompts().Reset();
        AnswerSettings(text);
        SaveBankPcxCommand();
        ASSERT_EQ(test::Prompts().asked.size(), 1u) << text;
        // The refusal takes the place of the file selector, and the stored 8 survives.
        EXPECT_FALSE(test::Prompts().asked[0].isFileSelect);
        EXPECT_EQ(test::Prompts().asked[0].line1, "Cannot save pcx!");
        EXPECT_EQ(Config("PCX_Rip", "NumPerRow"), "8");
    }
}

TEST_F(PictureCommandTest, AFailedWriteIsReportedAndLeavesNoFile) {
    test::MakeFakeGame({k8x8});
    AnswerSettings("32");
    test::Prompts().fileAnswers.push_back("missing/out.pcx");
    SaveBankPcxCommand();
    // The first prompt is the file selector and the second the error, which names the path that
    // was chosen.
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    EXPECT_EQ(test::Prompts().asked[1].line1, "Sorry, file error:");
    EXPECT_EQ(test::Prompts().asked[1].line2, "missing/out.pcx");
    EXPECT_EQ(test::Prompts().asked[1].line3, "Save aborted");
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(PictureCommandTest, ABankThatCannotBeStoredWritesNothing) {
    test::MakeFakeGame({k8x8});
    // The bank must count as changed for the commands to encode it. The plane count of 9 set next
    // then makes that fail.
    MarkBankChanged(0);
    GameDriver.GfxBanksExtra[0].planes = 9;
    AnswerSettings("32");
    // Both names could be written to, so a missing file is due to the bank and not to the path.
    test::Prompts().fileAnswers.push_back("out.pcx");
    test::Prompts().fileAnswers.push_back("out.c");
    SaveBankPcxCommand();
    SaveCSourceCommand();
    EXPECT_EQ(test::Prompts().Errors().size(), 2u);
    EXPECT_TRUE(Files().empty());
}

TEST_F(PictureCommandTest, TheDialogStartsFromTheRememberedNumber) {
    test::MakeFakeGame({k8x8});
    // Longer than the field can hold. The first four digits are kept, giving 1234.
    set_config_string("PCX_Rip", "NumPerRow", "123456");
    std::string field, shown;
    g_dialogScript = [&](DIALOG* dialog, int focus) {
        EXPECT_EQ(focus, kSettingsOk);
        // The objects get their start message before the texts are read, as in a running dialog.
        Broadcast(dialog, MSG_START);
        field = static_cast<const char*>(dialog[kSettingsField].dp);
        shown = static_cast<const char*>(dialog[kSettingsResolution].dp);
        return static_cast<int>(kSettingsCancel);
    };
    SaveBankPcxCommand();
    EXPECT_EQ(field, "1234");
    // 1234 sprites to a row are more than the bank's 1024, so there is one row: 1234 * 8 = 9872
    // wide and 8 high. The trailing blanks are part of the text.
    EXPECT_EQ(shown, "9872 x 8       ");
}

// ---- The sprites-per-row field ------------------------------------------------

TEST_F(PictureCommandTest, TheFieldTakesDigitsOnlyAndShowsTheSize) {
    test::MakeFakeGame({k8x8});
    DIALOG* dialog = PictureSettingsDialog();
    DIALOG* field = &dialog[kSettingsField];
    char* text = static_cast<char*>(field->dp);
    std::strcpy(text, "32");
    // The field needs the sprite count and size of the bank to work out the resolution, so they
    // are set before the first message.
    SetPerRowBank(1024, 8, 8);
    // d2 is the cursor of an Allegro edit field. Here it stands behind "32", so the digits typed
    // later are appended.
    field->d2 = 2;
    field->flags |= D_GOTFOCUS;
    object_message(field, MSG_START, 0);
    EXPECT_STREQ(static_cast<const char*>(dialog[kSettingsResolution].dp), "256 x 256      ");

    for (int c : {'a', 'Z', ' ', '-', '.'}) {
        // Refused characters are reported as used, so the dialog manager does not pass them on as
        // shortcuts for other objects.
        EXPECT_EQ(object_message(field, MSG_CHAR, c), D_USED_CHAR);
        EXPECT_EQ(object_message(field, MSG_UCHAR, c), D_USED_CHAR);
    }
    EXPECT_STREQ(text, "32");
    // The text grows from "32" to "321" and "3210", and is then full.
    object_message(field, MSG_UCHAR, '1');
    object_message(field, MSG_UCHAR, '0');
    object_message(field, MSG_UCHAR, '9');  // a fifth digit is refused
    EXPECT_STREQ(text, "3210");
    // The size follows the text on an idle message: 3210 * 8 = 25680 wide, with the whole bank in
    // one row.
    object_message(field, MSG_IDLE, 0);
    EXPECT_STREQ(static_cast<const char*>(dialog[kSettingsResolution].dp), "25680 x 8      ");

    std::strcpy(text, "0");
    // The text was replaced behind the field's back, so the cursor is moved to the end of the one
    // digit.
    field->d2 = 1;
    object_message(field, MSG_IDLE, 0);
    EXPECT_STREQ(static_cast<const char*>(dialog[kSettingsResolution].dp), "?            ");
    // The key code has the scancode in the high byte and the ASCII code in the low one. Backspace
    // is no digit but must get through the filter, or the field could not be emptied.
    object_message(field, MSG_CHAR, KEY_BACKSPACE << 8 | 8);
    EXPECT_STREQ(text, "");
    field->flags &= ~D_GOTFOCUS;
}

TEST(PictureSettings, BothValuesHaveTheirLabels) {
    // Each value of the dialog sits on the line of its label, left of it.
    DIALOG* dialog = PictureSettingsDialog();
    std::map<std::string, const DIALOG*> labels;
    for (int i = 0; dialog[i].proc; ++i) {
        // Objects without a dp are skipped, since a string cannot be made from null. The two
        // values are skipped because their dp is a buffer that changes. The test takes any other
        // dp to be text, so a new object with a different kind of dp needs an exception here.
        if (dialog[i].dp && i != kSettingsField && i != kSettingsResolution)
            labels[static_cast<const char*>(dialog[i].dp)] = &dialog[i];
    }
    const std::pair<const char*, int> cases[] = {{"No. Sprites Wide:", kSettingsField},
                                                 {"Final Resolution:", kSettingsResolution}};
    for (const auto& [text, value] : cases) {
        // Must stop the test if the label is missing, because the lookup below would then insert a
        // null pointer and follow it.
        ASSERT_TRUE(labels.count(text)) << text;
        EXPECT_EQ(labels[text]->y, dialog[value].y) << text;
        EXPECT_LT(labels[text]->x, dialog[value].x) << text;
    }
}

// The arguments are sprites to a row, sprite count, width and height. Rows are rounded up, so 40
// sprites at 7 to a row give 6 rows of 16, or 96. Zero to a row gives "?" in place of a division
// by zero.
TEST(FinalResolution, TextsForEachCase) {
    EXPECT_EQ(FinalResolutionText(32, 1024, 8, 8), "256 x 256      ");
    EXPECT_EQ(FinalResolutionText(1, 1024, 8, 8), "8 x 8192       ");
    EXPECT_EQ(FinalResolutionText(7, 40, 16, 16), "112 x 96       ");
    EXPECT_EQ(FinalResolutionText(0, 40, 16, 16), "?            ");
}

// ---- Load From PCX -------------------------------------------------------------

// A 16-colour picture of 40 cells of 8x8 (8 to a row) whose cell n holds
// colour (n + x + y) % 16.
void WriteCellPicture(const char* name) {
    BitmapPtr picture(create_bitmap_ex(8, 64, 40));
    // x and y are those of the whole picture, not of the cell. At (32, 8) the cell is 12, so the
    // colour is (12 + 32 + 8) % 16 = 4.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) putpixel(picture.get(), x, y, ((y / 8) * 8 + x / 8 + x + y) % 16);
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; ++i) pal[i] = RGB{static_cast<unsigned char>(i % 64), 0, 0, 0};
    // A failure here ends this helper and not the calling test, which would go on without the
    // file.
    ASSERT_EQ(WritePicture(name, picture.get(), pal), PictureWriteResult::Ok);
}

TEST_F(PictureCommandTest, ClickingTheViewCopiesTheRegionIntoTheEditSprite) {
    test::MakeFakeGame({{8, 8, 64, 4}});  // 4 planes: every colour of the picture
    WriteCellPicture("cells.pcx");
    test::Prompts().fileAnswers.push_back("cells.pcx");
    test::ScriptedMouse mouse;
    g_dialogScript = [&](DIALOG* dialog, int focus) {
        // No object is given the focus at the start, so the default answer would be -1 and a
        // script is needed to pick one.
        EXPECT_EQ(focus, -1);
        Broadcast(dialog, MSG_START);
        DIALOG* view = &dialog[kRegionView];
        // Over the fifth cell of the second row: (4 * 8, 8) of the picture.
        mouse.At(view->x + 2 + 32, view->y + 2 + 8, 0);
        // A click inside the picture both copies the region and asks for the dialog to close.
        const int result = object_message(view, MSG_CLICK, 0);
        Broadcast(dialog, MSG_END);
        EXPECT_EQ(result, D_CLOSE);
        return static_cast<int>(kRegionView);
    };
    EXPECT_EQ(LoadFromPcxCommand(), D_REDRAW);
    const test::Prompt& asked = test::Prompts().asked[0];
    EXPECT_EQ(asked.line1, "Select A PCX Image filename:");
    EXPECT_EQ(asked.line2, "./");
    EXPECT_EQ(asked.line3, "PCX;PNG");
    BITMAP* sprite = EditorState.EditSprite.get();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(getpixel(sprite, x, y), kColorBase + (12 + 32 + x + 8 + y) % 16) << x << "," << y;
    EXPECT_EQ(Config("PCX_Rip", "Path"), ".");
    EXPECT_EQ(CurrentPointer(), PointerKind::Arrow);
}

TEST_F(PictureCommandTest, APictureOfMoreColoursThanTheBankIsRefusedNamingThePixel) {
    test::MakeFakeGame({{8, 8, 64, 2}});  // 2 planes: colours 0 to 3
    // A mark in the edit sprite that must still be there after the refusal.
    putpixel(EditorState.EditSprite.get(), 1, 1, kColorBase + 2);
    WriteCellPicture("cells.pcx");  // (4, 0) is the first pixel of colour 4
    test::Prompts().fileAnswers.push_back("cells.pcx");
    EXPECT_EQ(LoadFromPcxCommand(), D_REDRAW);
    // The first prompt is the file selector and the second the refusal. The picture is checked as
    // a whole before the view opens, so no dialog has run.
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    const test::Prompt& p = test::Prompts().asked[1];
    EXPECT_EQ(p.line1, "pixel (4, 0) has colour 4;");
    EXPECT_EQ(p.line2, "the bank has colours 0 to 3");
    EXPECT_EQ(p.line3, "Nothing was changed.");
    EXPECT_EQ(g_dialogsRun, 0);
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 1, 1), kColorBase + 2);
}

TEST_F(PictureCommandTest, ABrokenPictureIsRefusedAndTheEditSpriteKept) {
    test::MakeFakeGame({k8x8});
    putpixel(EditorState.EditSprite.get(), 1, 1, kColorBase + 2);
    fs::create_directory("pics");
    // The byte 0x0a opens a PCX file, so the header is accepted as one. The same value then stands
    // for both the bits and the planes, which gives the "10 bits in 10 planes" below.
    test::WriteFile("pics/bad.pcx", std::string(300, '\x0a'));
    test::Prompts().fileAnswers.push_back("pics/bad.pcx");
    LoadFromPcxCommand();
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    const test::Prompt& p = test::Prompts().asked[1];
    EXPECT_EQ(p.line1, "");
    EXPECT_EQ(p.line2, "Unable to load the bitmap");
    EXPECT_EQ(p.line3, "not indexed: 10 bits in 10 planes");
    EXPECT_EQ(p.button1, "&Bummin");
    EXPECT_EQ(g_dialogsRun, 0);
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 1, 1), kColorBase + 2);
    // The directory is remembered once a file is chosen, even if the picture in it turns out to be
    // unusable.
    EXPECT_EQ(Config("PCX_Rip", "Path"), "pics");

    test::Prompts().Reset();
    LoadFromPcxCommand();  // cancelled: nothing changes, nothing is stored
    EXPECT_EQ(Config("PCX_Rip", "Path"), "pics");
    EXPECT_EQ(test::Prompts().asked[0].line2, "pics/");
}

// ---- The picture view ---------------------------------------------------------

class RegionViewTest : public PictureCommandTest {
protected:
    void SetUp() override {
        PictureCommandTest::SetUp();
        // The pixels are already display colours, as the view expects, so no conversion is needed
        // before a click copies them.
        picture_.reset(create_bitmap_ex(8, 100, 30));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x) putpixel(picture_.get(), x, y, kColorBase + (x + y) % 4);
        ResetEditSprite(16, 16);
        // The region has the size of the edit sprite, so a click fills the sprite unless the
        // picture ends first.
        state_.regionWidth = 16;
        state_.regionHeight = 16;
        // The dialog works on this picture and on state_ itself, so the tests can set the scroll
        // position directly and see what the messages change.
        dialog_ = RegionDialog(picture_.get(), &state_);
        position_dialog(dialog_, 0, 0);
        view_ = &dialog_[kRegionView];
        Broadcast(dialog_, MSG_START);
    }
    void TearDown() override {
        // The objects get their end message while the picture they refer to still exists.
        Broadcast(dialog_, MSG_END);
        picture_.reset();
        PictureCommandTest::TearDown();
    }
    // Sends the scancode with an ASCII code of 0, as arrow keys have none.
    int Key(int scancode) { return object_message(view_, MSG_CHAR, scancode << 8); }
    BitmapPtr picture_;
    RegionViewState state_;
    DIALOG* dialog_ = nullptr;
    DIALOG* view_ = nullptr;
    test::ScriptedMouse mouse_;
};

TEST_F(RegionViewTest, ArrowsMoveThePictureInTheirDirection) {
    EXPECT_EQ(Key(KEY_RIGHT), D_USED_CHAR);  // already at the left edge
    EXPECT_EQ(state_.scrollX, 0);
    // Left moves the picture left and so raises scrollX by 8. A step is made while scrollX is at
    // most 100 - 8 = 92: the twelfth goes from 88 to 96 and the remaining eight change nothing,
    // yet still count as used.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Key(KEY_LEFT), D_USED_CHAR);
    EXPECT_EQ(state_.scrollX, 96);  // stops once more than width - 8
    Key(KEY_UP);
    Key(KEY_UP);
    Key(KEY_UP);
    Key(KEY_UP);
    // Three steps reach 24, which is past 30 - 8 = 22, so the fourth press has no effect.
    EXPECT_EQ(state_.scrollY, 24);
    Key(KEY_DOWN);
    EXPECT_EQ(state_.scrollY, 16);
    // From an offset that is no multiple of 8, a step back stops at 0 and does not go negative.
    state_.scrollY = 3;
    Key(KEY_DOWN);
    EXPECT_EQ(state_.scrollY, 0);
    // A key the view has no use for is left to the other objects.
    EXPECT_EQ(object_message(view_, MSG_CHAR, KEY_A << 8 | 'a'), D_O_K);
    // Home brings the picture back to the top-left corner.
    EXPECT_EQ(object_message(&dialog_[kRegionHome], MSG_KEY, 0), D_REDRAW);
    EXPECT_EQ(state_.scrollX, 0);
    EXPECT_EQ(state_.scrollY, 0);
}

TEST_F(RegionViewTest, TheDottedBoxShowsWhatAClickCopies) {
    // Less the frame of 2, the mouse is over picture point (38, 4).
    const int mx = view_->x + 40, my = view_->y + 6;
    mouse_.At(mx - 3, my);
    object_message(view_, MSG_GOTMOUSE, 0);
    EXPECT_EQ(CurrentPointer(), PointerKind::Arrow);
    mouse_.At(mx, my);
    // The view follows the mouse on idle messages, and hides the pointer while the box is shown.
    object_message(view_, MSG_IDLE, 0);
    EXPECT_EQ(CurrentPointer(), PointerKind::Blank);
    BITMAP* s = memoryScreen_.bmp();
    // The box lies one pixel outside the 16 x 16 region at the mouse.
    EXPECT_EQ(getpixel(s, mx - 1, my - 1), 12);
    EXPECT_EQ(getpixel(s, mx + 16, my + 16), 12);
    EXPECT_EQ(getpixel(s, mx + 1, my - 1), 12);
    // Inside the box the picture stays as it was: (38 + 4) % 4 = 2.
    EXPECT_EQ(getpixel(s, mx, my), kColorBase + (38 + 4) % 4);
    // Leaving the picture (below it) shows the mode pointer again.
    mouse_.At(mx, view_->y + 2 + 30 + 5);
    object_message(view_, MSG_IDLE, 0);
    EXPECT_EQ(CurrentPointer(), PointerKind::Arrow);
    // -1 means that the mouse is over no point of the picture. The old box is wiped from the
    // screen as well.
    EXPECT_EQ(state_.hoverX, -1);
    EXPECT_NE(getpixel(s, mx - 1, my - 1), 12);
}

TEST_F(RegionViewTest, AClickOffThePictureCopiesNothing) {
    // The colour 99 marks pixels that no copy has touched.
    clear_to_color(EditorState.EditSprite.get(), 99);
    mouse_.At(view_->x + 2 + 100 + 3, view_->y + 10);  // right of the picture
    EXPECT_EQ(object_message(view_, MSG_CLICK, 0), D_O_K);
    mouse_.At(view_->x + 1, view_->y + 10);  // on the frame
    EXPECT_EQ(object_message(view_, MSG_CLICK, 0), D_O_K);
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 0, 0), 99);
    // Scrolled, a click picks the point shown there.
    state_.scrollX = 90;
    mouse_.At(view_->x + 2 + 5, view_->y + 2 + 1);
    EXPECT_EQ(object_message(view_, MSG_CLICK, 0), D_CLOSE);
    // The point is the scroll offset plus the mouse's place in the view: 90 + 5 = 95, in row 1.
    // Columns 95 to 99 fill five columns of the sprite, and the sixth keeps its 99.
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 0, 0), kColorBase + (95 + 1) % 4);
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 4, 0), kColorBase + (99 + 1) % 4);
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 5, 0), 99);  // past the right edge
}

TEST_F(RegionViewTest, GridTogglesADottedGridOfCells) {
    // Puts the mouse aside, so that the dotted box does not mix with the grid.
    mouse_.At(300, 230);
    object_message(view_, MSG_DRAW, 0);
    BITMAP* s = memoryScreen_.bmp();
    EXPECT_NE(getpixel(s, view_->x + 2 + 16, view_->y + 2 + 2), 13);
    EXPECT_EQ(object_message(&dialog_[kRegionGrid], MSG_KEY, 0), D_REDRAW);
    object_message(view_, MSG_DRAW, 0);
    // Lines lie at multiples of the region's size, 16, counted from the picture's corner, and are
    // drawn in colour 13. The next ones, at 112 and 32, fall outside the 100 x 30 picture and are
    // left out.
    EXPECT_EQ(getpixel(s, view_->x + 2 + 16, view_->y + 2 + 2), 13);
    EXPECT_EQ(getpixel(s, view_->x + 2 + 2, view_->y + 2 + 16), 13);
    EXPECT_NE(getpixel(s, view_->x + 2 + 112, view_->y + 2 + 2), 13);  // right of the picture
    EXPECT_NE(getpixel(s, view_->x + 2 + 2, view_->y + 2 + 32), 13);   // below it
}

// ---- C source -------------------------------------------------------------

TEST_F(PictureCommandTest, SaveCSourceWritesTheBankBytes) {
    test::MakeFakeGame({{8, 8, 20, 2}, {8, 8, 30, 4}});
    GameDriver.GameName = "abcdefgh";
    // The second bank is made the current one, which gives the proposed name its number 02.
    SelectBank(1);
    ASSERT_TRUE(SwitchBank(-1, 1));
    putpixel(GameDriver.GfxBanks[1].bitmap.get(), 0, 0, kColorBase + 15);
    MarkBankChanged(1);
    fs::create_directory("src");
    test::Prompts().fileAnswers.push_back("src/bank.c");
    EXPECT_EQ(SaveCSourceCommand(), D_REDRAW);
    const test::Prompt& asked = test::Prompts().asked[0];
    EXPECT_EQ(asked.line1, "Enter A filename:");
    EXPECT_EQ(asked.line2, "./abcdef02.c");
    EXPECT_EQ(asked.line3, "C;CPP");
    const GfxDecode& layout = GameDriver.GfxBanksExtra[1];
    const std::span<const uint8_t> bytes =
        BankRomBytes(GameDriver.GfxRomData, layout.start, layout.charincrement, 30);
    // An 8 x 8 sprite of 4 planes takes 8 * 8 * 4 / 8 = 32 bytes.
    ASSERT_EQ(bytes.size(), 30u * 32);
    EXPECT_EQ(bytes[0] >> 4, 15);  // the edit went into the ROM image first
    EXPECT_EQ(test::ReadFile("src/bank.c"), CSourceText(bytes));
    // C source has its own section and key, apart from the directory of the pictures.
    EXPECT_EQ(Config("System", "C_Source"), "src");

    test::Prompts().Reset();
    test::Prompts().fileAnswers.push_back("nowhere/bank.c");
    SaveCSourceCommand();
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    EXPECT_EQ(test::Prompts().asked[1].line1, "Sorry, file error:");
    EXPECT_EQ(test::Prompts().asked[1].line2, "nowhere/bank.c");
    EXPECT_EQ(test::Prompts().asked[1].line3, "Save aborted");
    // The directory is stored even though the write into it failed.
    EXPECT_EQ(Config("System", "C_Source"), "nowhere");
}

TEST_F(PictureCommandTest, ABankReachingPastTheRomImageWritesWhatThereIs) {
    test::MakeFakeGame({{8, 8, 20, 2}});
    // 20 sprites of 8 x 8 in 2 planes take 16 bytes apiece. The text must end with the 50 bytes
    // there are and not read on.
    GameDriver.GfxRomData.resize(50);  // the bank's layout asks for 320 bytes
    test::Prompts().fileAnswers.push_back("short.c");
    SaveCSourceCommand();
    EXPECT_EQ(test::ReadFile("short.c"),
              CSourceText(std::span<const uint8_t>(GameDriver.GfxRomData.data(), 50)));
}

// ---- Snapshots -------------------------------------------------------------

TEST_F(PictureCommandTest, TheSnapshotKeySavesWhatTheScreenShows) {
    BITMAP* s = memoryScreen_.bmp();
    // A pattern that changes in both directions, so a shifted or swapped picture would not match.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) putpixel(s, x, y, (x ^ y) & 0xff);
    // The second call must take the next number and leave the first file alone.
    SnapshotCommand();
    SnapshotCommand();
    BitmapPtr first = ReadPicture("snapshot/snap0000.pcx");
    ASSERT_TRUE(first);
    EXPECT_TRUE(test::SameRegion(first.get(), s, 0, 0, s->w, s->h));
    EXPECT_TRUE(fs::exists("snapshot/snap0001.pcx"));
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(PictureCommandTest, ASnapshotThatCannotBeWrittenIsReported) {
    // A plain file of that name keeps the directory from being made. The message still names the
    // picture that was to be written.
    test::WriteFile("snapshot", "a file where the directory should be");
    SnapshotCommand();
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line1, "Sorry, file error:");
    EXPECT_EQ(test::Prompts().asked[0].line2, "snapshot/snap0000.pcx");
}

}  // namespace
