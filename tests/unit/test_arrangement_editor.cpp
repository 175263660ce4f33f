// The arrangement editor without its dialog: zoom and scrolling, paint lines
// and flood fills across tile edges that never enter an empty cell, the
// sprite under the pointer, its own steps back, Accept as one step of the
// edit history, the paste of a picture, the view's hatching and tile lines;
// the Arrange dialog's fields; and Shift+click of two corners in the bank
// view opening the dialog on that rectangle.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/arrange_dialog.h"
#include "editor/arrangement_editor.h"
#include "editor/undo_commands.h"
#include "main_screen_fixture.h"
#include "model/interface_colors.h"
#include "undo/history.h"
#include "widgets/desktop_clipboard.h"
#include "widgets/widgets.h"
#include "widgets/callback_button.h"
#include "export/picture_file.h"

namespace {

class ArrangementEditorTest : public test::ScreenTest {
public:
    void SetUp() override {
        test::ScreenTest::SetUp();
        InstallUndoHooks();
        ClearUndoHistory();
        test::MakeFakeGame({{8, 8, 20, 4}});
    }
    void TearDown() override {
        SetArrangementDialogRunner(nullptr);
        FreeArrangementClipboard();
        ClearUndoHistory();
        test::ScreenTest::TearDown();
    }
    // Three columns of 8x8 tiles in one row: sprites 18, 19 and 20 (outside).
    ArrangementEdit Open(int base = 18, int columns = 3, int rows = 1) {
        Arrangement a;
        a.base = base;
        a.columns = columns;
        a.rows = rows;
        ApplyArrangePreset(ArrangePreset::RowByRow, a);
        ArrangementEdit e;
        std::string why;
        EXPECT_TRUE(OpenArrangementEdit(e, a, why)) << why;
        return e;
    }
};

TEST(ArrangementZoom, LargestWholeZoomThatFitsOrOneToScroll) {
    EXPECT_EQ(FitZoom(64, 64, 184, 218), 2);
    EXPECT_EQ(FitZoom(16, 48, 184, 218), 4);
    EXPECT_EQ(FitZoom(512, 512, 184, 218), 1);
    EXPECT_EQ(FitZoom(0, 10, 184, 218), 1);
}

TEST_F(ArrangementEditorTest, PaintAndFillCrossTileEdgesButNeverAnEmptyCell) {
    ArrangementEdit e = Open();
    ASSERT_EQ(e.picture->w, 24);
    EXPECT_TRUE(Paintable(e, 15, 3));
    EXPECT_FALSE(Paintable(e, 16, 3));  // sprite 20 of a bank of 20
    EXPECT_EQ(SpriteAtPoint(e, 9, 0), 19);
    EXPECT_EQ(SpriteAtPoint(e, 20, 0), -1);
    const int left = getpixel(e.picture.get(), 1, 5);
    PaintLine(e, 2, 5, 23, 5, kColorBase + 7);
    EXPECT_EQ(getpixel(e.picture.get(), 1, 5), left);
    for (int x = 2; x < 24; ++x) EXPECT_EQ(getpixel(e.picture.get(), x, 5), x < 16 ? kColorBase + 7 : kColorBase) << x;
    // A diagonal drawn between two far points leaves no gap.
    PaintLine(e, 0, 0, 7, 7, kColorBase + 9);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(getpixel(e.picture.get(), i, i), kColorBase + 9);

    // A fill of one colour spreads over both tiles and stops at the empty cell.
    rectfill(e.picture.get(), 0, 0, 15, 7, kColorBase + 1);
    FillArea(e, 3, 3, kColorBase + 2);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) EXPECT_EQ(getpixel(e.picture.get(), x, y), x < 16 ? kColorBase + 2 : kColorBase);
    EXPECT_EQ(PickColor(e, 12, 1), kColorBase + 2);
    EXPECT_EQ(PickColor(e, 18, 1), -1);
}

TEST_F(ArrangementEditorTest, StepsBackAndAcceptAsOneStepOfTheHistory) {
    ArrangementEdit e = Open(4, 2, 2);
    const std::vector<int> before = [&] {
        std::vector<int> v;
        for (int n : {4, 5, 6, 7})
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) v.push_back(test::BankPixel(0, n, x, y));
        return v;
    }();
    BeginArrangementChange(e);
    PaintLine(e, 0, 7, 15, 8, kColorBase + 3);
    BitmapPtr painted = ArrangementPicture(e);
    BeginArrangementChange(e);
    FillArea(e, 0, 0, kColorBase + 4);
    ASSERT_TRUE(UndoArrangementChange(e));
    EXPECT_TRUE(test::SameRegion(e.picture.get(), painted.get(), 0, 0, 16, 16));
    ASSERT_TRUE(AcceptArrangementEdit(e));
    EXPECT_EQ(UndoSteps(), 1u);
    // Row 0 of the arrangement is sprites 4 and 5, row 1 sprites 6 and 7.
    EXPECT_EQ(test::BankPixel(0, 4, 0, 7), kColorBase + 3);
    EXPECT_EQ(test::BankPixel(0, 7, 7, 0), kColorBase + 3);
    ASSERT_TRUE(Undo());
    std::vector<int> after;
    for (int n : {4, 5, 6, 7})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) after.push_back(test::BankPixel(0, n, x, y));
    EXPECT_EQ(after, before);
}

TEST_F(ArrangementEditorTest, PasteAtTheTopLeftClippedAndWrappedIntoTheBanksColours) {
    ArrangementEdit e = Open();
    BitmapPtr pasted(create_bitmap_ex(8, 40, 2));
    clear_to_color(pasted.get(), kColorBase + 5);
    putpixel(pasted.get(), 0, 0, kColorBase + 16 + 3);  // beyond 16 colours: wraps
    ASSERT_TRUE(PasteIntoArrangement(e, pasted.get(), 4));
    EXPECT_EQ(getpixel(e.picture.get(), 0, 0), kColorBase + (16 + 3 + kColorBase) % 16);
    EXPECT_EQ(getpixel(e.picture.get(), 15, 1), kColorBase + 5);
    EXPECT_EQ(getpixel(e.picture.get(), 16, 1), kColorBase);  // the empty cell stays
    EXPECT_NE(getpixel(e.picture.get(), 3, 2), -1);
    ASSERT_TRUE(UndoArrangementChange(e));  // the paste is one change
    // Ctrl+C and Ctrl+V of the editor: the whole picture back at the top left.
    CopyArrangementToClipboard(e);
    ArrangementEdit other = Open(0, 3, 1);
    ASSERT_TRUE(PasteArrangementFromClipboard(other));
    EXPECT_TRUE(test::SameRegion(other.picture.get(), e.picture.get(), 0, 0, 16, 8));
}

TEST_F(ArrangementEditorTest, CtrlCOffersTheWholeArrangementAndCtrlVTakesAPictureOnTheDesktopFirst) {
    ArrangementEdit e = Open(10, 2, 1);
    ClipboardData offered;
    ClipboardRead answer;
    SetClipboardHooks([&](const ClipboardData& d) { offered = d; return true; },
                      [&](const std::vector<std::string>&, size_t) { return answer; });
    CopyArrangementToClipboard(e);
    EXPECT_EQ(offered.target, "image/png");
    BitmapPtr png = DecodePng(offered.bytes);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->w, 16);
    ASSERT_EQ(png->h, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(getpixel(png.get(), x, y) + kColorBase, getpixel(e.picture.get(), x, y));
    // Another program's picture (the PNG offered, one pixel changed) is pasted.
    putpixel(png.get(), 3, 4, 9);
    RGB palette[256];
    DecodePng(offered.bytes, palette);
    answer.status = ClipboardReadStatus::Ok;
    answer.data = {"image/png", EncodePng(png.get(), palette)};
    ASSERT_TRUE(PasteArrangementFromClipboard(e));
    EXPECT_EQ(getpixel(e.picture.get(), 3, 4), kColorBase + 9);
    EXPECT_EQ(e.undo.size(), 1u);
    SetClipboardHooks(nullptr, nullptr);
}

TEST_F(ArrangementEditorTest, ViewHatchesEmptyCellsAndDrawsTileEdges) {
    ArrangementEdit e = Open();
    e.zoom = 2;
    BitmapPtr view(create_bitmap_ex(8, 4 + 48, 4 + 16));
    DrawArrangementView(view.get(), e);
    // Tile edge between the first two tiles at picture x 8: screen x 2 + 16.
    for (int y = 2; y < 18; ++y) EXPECT_EQ(getpixel(view.get(), 18, y), kKitText);
    EXPECT_EQ(getpixel(view.get(), 3, 3), getpixel(e.picture.get(), 0, 0));
    // The empty cell: picture x 16 up, screen 34 up, a hatch of two colours.
    int dark = 0, face = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = 35; x < 50; ++x) (getpixel(view.get(), x, y) == kKitDark ? dark : face) += 1;
    EXPECT_GT(dark, 0);
    EXPECT_GT(face, dark);
    e.tileLines = false;
    DrawArrangementView(view.get(), e);
    EXPECT_EQ(getpixel(view.get(), 18, 3), getpixel(e.picture.get(), 8, 0));
    e.hoverX = 9;
    e.hoverY = 2;
    EXPECT_EQ(SpriteUnderText(e), "Sprite 0x013");
    e.hoverX = 17;
    EXPECT_EQ(SpriteUnderText(e), "Sprite -----");
}

TEST_F(ArrangementEditorTest, FieldsGiveTheArrangementOrSayWhy) {
    ArrangeFields f{"Big letters", "0x10", "2", "3", "", "STEP2(0,4) 8"};
    Arrangement a;
    std::string why;
    ASSERT_TRUE(ArrangementFromFields(f, 0, a, why)) << why;
    EXPECT_EQ(a.base, 16);
    EXPECT_EQ(a.colcodes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(a.rowcodes, (std::vector<int32_t>{0, 4, 8}));
    EXPECT_EQ(a.name, "Big letters");
    const ArrangeFields back = FieldsOf(a);
    EXPECT_EQ(back.base, "16");
    EXPECT_EQ(back.rowcodes, "0 4 8");
    struct Case {
        ArrangeFields f;
        const char* why;
    } cases[] = {
        {{"", "x", "1", "1", "", ""}, "Base: one sprite number"},
        {{"", "0", "0", "1", "", ""}, "Columns must be 1 to 512"},
        {{"", "0", "1", "513", "", ""}, "Rows must be 1 to 512"},
        {{"", "0", "2", "1", "0 1 2", ""}, "Column codes: one number per column"},
        {{"", "0", "65", "1", "", ""}, "Larger than 512 x 512 pixels"},
        {{"", "0", "1", "1", "", "1 +"}, "Row codes cannot be read"},
    };
    for (const Case& k : cases) {
        EXPECT_FALSE(ArrangementFromFields(k.f, 0, a, why));
        EXPECT_EQ(why, k.why);
    }
    EXPECT_FALSE(ArrangementFromFields(f, 3, a, why));
}

// The editor's dialog driven as a user would: its keys broadcast, its
// buttons pressed, with a scripted responder choosing the files.
std::function<void(DIALOG*)> g_drive;
int DriveDialog(DIALOG* dialog, int) {
    g_drive(dialog);
    return -1;
}

DIALOG* Find(DIALOG* dialog, const char* label) {
    for (DIALOG* d = dialog; d->proc; ++d)
        if (d->dp && d->proc == CallbackButton && std::string(static_cast<const char*>(d->dp)) == label) return d;
    return nullptr;
}

void Press(DIALOG* dialog, const char* label) {
    DIALOG* button = Find(dialog, label);
    ASSERT_TRUE(button) << label;
    reinterpret_cast<ButtonCallback>(button->dp2)(button);
}

TEST_F(ArrangementEditorTest, EditorKeysScrollAndItsButtonsExportImportAndAccept) {
    test::MakeFakeGame({{16, 16, 64, 4}});
    test::MemoryScreen screen;
    Arrangement a;
    a.columns = 32;  // 512 x 32: scrolls across
    a.rows = 2;
    ApplyArrangePreset(ArrangePreset::RowByRow, a);
    std::vector<int> sprite9;
    g_drive = [&](DIALOG* dialog) {
        DIALOG* view = nullptr;
        for (DIALOG* d = dialog; d->proc; ++d)
            if (d->proc == ArrangementView) view = d;
        ASSERT_TRUE(view);
        ArrangementEdit& e = *static_cast<ArrangementEdit*>(view->dp);
        EXPECT_EQ(e.zoom, 1);
        int used = 0;
        dialog_message(dialog, MSG_XCHAR, KEY_RIGHT << 8, &used);
        dialog_message(dialog, MSG_XCHAR, KEY_RIGHT << 8, &used);
        EXPECT_EQ(e.scrollX, 16);
        dialog_message(dialog, MSG_XCHAR, KEY_LEFT << 8, &used);
        EXPECT_EQ(e.scrollX, 8);
        dialog_message(dialog, MSG_XCHAR, KEY_UP << 8, &used);
        EXPECT_EQ(e.scrollY, 0);
        // Export, change one pixel of sprite 9 in the file, import, accept.
        test::Prompts().fileAnswers.push_back("arr.png");
        Press(dialog, "E&xport...");
        RGB palette[256];
        BitmapPtr picture = ReadPicture("arr.png", palette);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->w, 512);
        EXPECT_EQ(getpixel(picture.get(), 9 * 16 + 3, 2) + kColorBase, getpixel(e.picture.get(), 9 * 16 + 3, 2));
        putpixel(picture.get(), 9 * 16 + 3, 2, (getpixel(picture.get(), 9 * 16 + 3, 2) + 1) % 16);
        ASSERT_EQ(WritePicture("arr.png", picture.get(), palette), PictureWriteResult::Ok);
        test::Prompts().fileAnswers.push_back("arr.png");
        Press(dialog, "&Import...");
        EXPECT_EQ(getpixel(e.picture.get(), 9 * 16 + 3, 2), getpixel(picture.get(), 9 * 16 + 3, 2) + kColorBase);
        sprite9 = {getpixel(picture.get(), 9 * 16 + 3, 2) + kColorBase};
        // A picture of another size changes nothing.
        BitmapPtr small(create_bitmap_ex(8, 16, 16));
        clear_to_color(small.get(), 1);
        ASSERT_EQ(WritePicture("small.png", small.get(), palette), PictureWriteResult::Ok);
        test::Prompts().fileAnswers.push_back("small.png");
        Press(dialog, "&Import...");
        EXPECT_EQ(getpixel(e.picture.get(), 0, 0) == kColorBase + 1 && getpixel(e.picture.get(), 1, 1) == kColorBase + 1,
                  false);
        Press(dialog, "&Accept");
    };
    SetArrangementDialogRunner(DriveDialog);
    EXPECT_TRUE(RunArrangementEditor(a));
    ASSERT_EQ(sprite9.size(), 1u);
    EXPECT_EQ(test::BankPixel(0, 9, 3, 2), sprite9[0]);
    EXPECT_EQ(UndoSteps(), 1u);
    const auto& asked = test::Prompts().asked;
    bool sizeTold = false;
    for (const test::Prompt& p : asked) sizeTold = sizeTold || p.line1 == "The picture is 16 x 16;";
    EXPECT_TRUE(sizeTold);
}

// The Arrange dialog as the bank view opens it, recorded instead of run.
Arrangement g_shown;
int RecordArrangeDialog(DIALOG* dialog, int) {
    std::string why;
    // Fields in dialog order: name, base, columns, rows, column and row codes.
    std::vector<std::string> texts;
    for (DIALOG* d = dialog; d->proc; ++d)
        if (d->proc == EditProc) texts.push_back(static_cast<const char*>(d->dp));
    if (texts.size() == 6) ArrangementFromFields({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]}, 0, g_shown, why);
    return -1;
}

TEST_F(ArrangementEditorTest, ShiftClicksOnTwoCornersOfTheBankViewSpanTheRectangle) {
    test::MakeFakeGame({{8, 8, 200, 4}});
    test::MemoryScreen screen;
    DIALOG view{BankView, 0, 140, 260, 100, 1, 3, 0, 0, 0, 0, &EditorState.ViewBank,
                reinterpret_cast<void*>(BankViewClicked), nullptr};
    object_message(&view, MSG_START, 0);
    object_message(&view, MSG_DRAW, 0);  // 32 to a row
    SetArrangementDialogRunner(RecordArrangeDialog);
    g_shown = Arrangement{};
    test::ScriptedMouse mouse;
    key_shifts = KB_SHIFT_FLAG;
    // Sprite 34 (column 2, row 1), then sprite 5 (column 5, row 0).
    mouse.At(2 + 2 * 8 + 3, 142 + 8 + 3);
    EXPECT_EQ(object_message(&view, MSG_CLICK, 0), D_REDRAW);
    EXPECT_EQ(g_shown.columns, 1);  // no dialog yet
    mouse.At(2 + 5 * 8 + 3, 142 + 3);
    object_message(&view, MSG_CLICK, 0);
    key_shifts = 0;
    EXPECT_EQ(g_shown.base, 2);
    EXPECT_EQ(g_shown.columns, 4);
    EXPECT_EQ(g_shown.rows, 2);
    EXPECT_EQ(g_shown.rowcodes, (std::vector<int32_t>{0, 32}));
    object_message(&view, MSG_END, 0);
}

}  // namespace

namespace {

// The Arrange dialog driven through its fields, lists and Edit button; the
// editor it opens records the arrangement it was given.
std::function<int(DIALOG*)> g_arrange;
Arrangement g_edited;
int g_editorRuns = 0;
int RunBoth(DIALOG* dialog, int) {
    for (DIALOG* d = dialog; d->proc; ++d)
        if (d->proc == ArrangementView) {
            g_edited = static_cast<ArrangementEdit*>(d->dp)->arrangement;
            ++g_editorRuns;
            return -1;
        }
    return g_arrange(dialog);
}

std::vector<DIALOG*> Fields(DIALOG* dialog) {
    std::vector<DIALOG*> out;
    for (DIALOG* d = dialog; d->proc; ++d)
        if (d->proc == EditProc) out.push_back(d);
    return out;
}

void SetText(DIALOG* field, const char* text) { std::strcpy(static_cast<char*>(field->dp), text); }

DIALOG* At(DIALOG* dialog, int x, int y) {
    for (DIALOG* d = dialog; d->proc; ++d)
        if (d->x - dialog->x == x && d->y - dialog->y == y) return d;
    return nullptr;
}

// "&Edit" pressed as a click would: its callback, and the dialog closed by
// it when it asks for that.
int PressEdit(DIALOG* dialog) {
    DIALOG* edit = Find(dialog, "&Edit");
    const int result = reinterpret_cast<ButtonCallback>(edit->dp2)(edit);
    return result == D_CLOSE ? static_cast<int>(edit - dialog) : -1;
}

TEST_F(ArrangementEditorTest, ArrangeDialogPresetsFollowTheSizeAndKeptArrangementsFillTheFields) {
    test::MemoryScreen screen;
    test::WriteFile("g.ini", "[General]\nDescription = G\n[Arrange4]\nname = Kept\nbank = 1\nbase = 7\n"
                             "columns = 2\nrows = 1\ncolcodes = 0 3\n");
    GameDriver.DriverPath = "g.ini";
    SetArrangementDialogRunner(RunBoth);
    g_editorRuns = 0;

    // A preset chosen with the keyboard, then more rows: its codes follow;
    // then column codes typed in: the preset lets go.
    g_arrange = [](DIALOG* dialog) {
        std::vector<DIALOG*> f = Fields(dialog);
        EXPECT_EQ(f.size(), 6u);
        DIALOG* presets = At(dialog, 6, 86);
        DIALOG* preview = At(dialog, 6, 146);
        EXPECT_TRUE(presets && preview);
        object_message(presets, MSG_CHAR, KEY_DOWN << 8);  // "16 tiles across"
        EXPECT_STREQ(static_cast<char*>(f[5]->dp), "0 16");
        SetText(f[3], "3");
        object_message(preview, MSG_IDLE, 0);
        EXPECT_STREQ(static_cast<char*>(f[5]->dp), "0 16 32");
        SetText(f[4], "5 6");
        object_message(preview, MSG_IDLE, 0);
        SetText(f[3], "2");
        object_message(preview, MSG_IDLE, 0);
        EXPECT_STREQ(static_cast<char*>(f[5]->dp), "0 16 32");  // no longer the preset's
        SetText(f[5], "0 16");
        SetText(f[0], "Letters");
        return PressEdit(dialog);
    };
    Arrangement start;
    start.base = 3;
    start.columns = start.rows = 2;
    ApplyArrangePreset(ArrangePreset::RowByRow, start);
    RunArrangeDialog(start);
    ASSERT_EQ(g_editorRuns, 1);
    EXPECT_EQ(g_edited.base, 3);
    EXPECT_EQ(g_edited.colcodes, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(g_edited.rowcodes, (std::vector<int32_t>{0, 16}));
    EXPECT_EQ(g_edited.name, "Letters");

    // The kept arrangement, chosen in the list, fills every field.
    g_arrange = [](DIALOG* dialog) {
        DIALOG* kept = At(dialog, 164, 86);
        EXPECT_TRUE(kept);
        test::ScriptedMouse mouse;
        mouse.At(kept->x + 20, kept->y + 4);
        object_message(kept, MSG_CLICK, 0);
        std::vector<DIALOG*> f = Fields(dialog);
        EXPECT_STREQ(static_cast<char*>(f[0]->dp), "Kept");
        EXPECT_STREQ(static_cast<char*>(f[1]->dp), "7");
        EXPECT_STREQ(static_cast<char*>(f[4]->dp), "0 3");
        return PressEdit(dialog);
    };
    RunArrangeDialog(start);
    ASSERT_EQ(g_editorRuns, 2);
    EXPECT_EQ(g_edited.name, "Kept");
    EXPECT_EQ(g_edited.colcodes, (std::vector<int32_t>{0, 3}));

    // Edit with a field that cannot be read says why and keeps the dialog.
    test::Prompts().Reset();
    g_arrange = [](DIALOG* dialog) {
        SetText(Fields(dialog)[2], "0");
        return PressEdit(dialog);
    };
    RunArrangeDialog(start);
    EXPECT_EQ(g_editorRuns, 2);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line2, "Columns must be 1 to 512");
}

}  // namespace
