// The driver selection dialog: type-ahead by first letter, the list's top
// row, the info panel, the list procedure's start, end, keys and double
// clicks, and the buttons' choice.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/catalogue.h"
#include "drivers/subdirs.h"
#include "editor/driver_dialog.h"
#include "main_screen_fixture.h"
#include "model/preferences.h"
#include "test_support.h"
#include "widgets/widgets.h"

namespace {

// The path is built under drivers/ whatever dirTag says, so a case that passes another tag changes
// the tag and nothing else. "Beta" gives the path "drivers/Beta.ini" and the name "Beta.ini".
CatalogueEntry Entry(const std::string& description, int dirTag = kTagDrivers) {
    CatalogueEntry e;
    e.description = description;
    e.path = "drivers/" + description + ".ini";
    e.name = description + ".ini";
    e.dirTag = dirTag;
    return e;
}

// Keeps the order given and does not sort, so an entry's position in the argument is the row
// number the tests expect.
std::vector<CatalogueEntry> Entries(const std::vector<std::string>& descriptions) {
    std::vector<CatalogueEntry> entries;
    for (const std::string& d : descriptions) entries.push_back(Entry(d));
    return entries;
}

// Runs the dialog's functions against the real global catalogue and preferences, so SetUp and
// TearDown have to put that shared state back. The list object is a copy of the dialog's own
// entry: a test can move it and change its selection without altering the dialog.
class DriverDialogTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        savedSubdirs_ = Preferences.Driver_Subdirs;
        Preferences.Driver_Subdirs = true;
        ChosenDriverPath.clear();
        // Copied by value, which keeps the size and data pointers of the dialog's table. The
        // position is then fixed, because the tests work out pixel and mouse coordinates from it.
        list_ = DriverDialog()[kDriverList];
        list_.x = 8;
        list_.y = 26;
        list_.d1 = list_.d2 = 0;
        // The library's list object closes its dialog on a double click when D_EXIT is set.
        list_.flags = D_EXIT;
    }
    void TearDown() override {
        FreeCatalogue();
        ChosenDriverPath.clear();
        Preferences.Driver_Subdirs = savedSubdirs_;
        // Simulated keys stay in the library's buffer until they are read, so a leftover Tab would
        // reach the next test.
        clear_keybuf();
        test::TempDirTest::TearDown();
    }
    // Stands in for the directory scan. Vector, count and selection are separate globals that must
    // agree, so they are set together. list_.d1 is not touched; a test that shrinks the catalogue
    // resets it where it matters.
    void UseCatalogue(std::vector<CatalogueEntry> entries) {
        DriverCatalogue = std::move(entries);
        CatalogueCount = static_cast<int>(DriverCatalogue.size());
        CatalogueSelection = 0;
    }
    static void WriteDriver(const std::string& path, const std::string& description) {
        test::WriteFile(path, "[General]\nDescription = " + description + "\n");
    }

    bool savedSubdirs_ = true;
    DIALOG list_{};
};

TEST_F(DriverDialogTest, RepeatedLettersStepThroughTheirEntriesAndWrap) {
    const auto entries = Entries({"Alpha", "Alpine", "Amber", "Beta", "bravo", "9 Lives"});
    // The expected row is -1 when no entry matches. From row 2, 'a' finds no later match and
    // starts again at row 0; from row 3, 'b' goes on to "bravo" in row 4.
    struct Case {
        int selected;
        int ch;
        int row;
    };
    const Case cases[] = {
        {0, 'a', 1}, {1, 'a', 2}, {2, 'a', 0},  // three presses come back to Alpha
        {0, 'A', 1},                            // capitals and small letters alike
        {3, 'b', 4}, {4, 'B', 3},               // the case of the description does not count
        {0, 'b', 3},                            // from another letter: the first from the top
        {2, '9', 5}, {5, '9', 5},               // digits; a single match stays
        {0, 'q', -1}, {0, 'z', -1},             // nothing begins with it
        {0, ' ', -1}, {0, '-', -1},             // not a letter or digit
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(k.ch)) + " from " + std::to_string(k.selected));
        EXPECT_EQ(TypeAheadRow(entries, k.selected, k.ch), k.row);
    }
    // With no entries even the selected row 0 does not exist, so it must not be looked up.
    EXPECT_EQ(TypeAheadRow({}, 0, 'a'), -1);
}

TEST_F(DriverDialogTest, TopRowFollowsTheSelectionWithoutEmptyRowsAtTheEnd) {
    // The visible rows run from top to top + rows - 1. A row outside them becomes the new top,
    // limited to count - rows: row 17 of 30 would give 17, but 30 - 14 = 16 is the last top row
    // that fills the list.
    struct Case {
        int row, top, count, rows, expected;
    };
    const Case cases[] = {
        {5, 0, 30, 14, 0},    // visible: unchanged
        {13, 0, 30, 14, 0},   // the last visible row
        {14, 0, 30, 14, 14},  // one below: becomes the top row
        {3, 10, 30, 14, 3},   // above: becomes the top row
        {29, 0, 30, 14, 16},  // the last entry: the last 14 rows show
        {17, 0, 30, 14, 16},  // near the end: no empty rows below the last entry
        {3, 0, 5, 14, 0},     // a short list never scrolls
        {0, 0, 0, 14, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.row) + " of " + std::to_string(k.count));
        EXPECT_EQ(TopRowFor(k.row, k.top, k.count, k.rows), k.expected);
    }
}

TEST_F(DriverDialogTest, InfoPanelTextsForEachDirectoryTag) {
    // Tags from 0 up are indexes into SubdirNames, while the named constants stand for the fixed
    // directories. Each text is padded to 12 characters; drawn with a background colour, the
    // trailing blanks cover the end of a longer text drawn before.
    SubdirNames = {"first", "second"};
    SubdirCount = 2;
    struct Case {
        int tag;
        const char* directory;
    };
    const Case cases[] = {
        {kTagDrivers, "DRIVERS     "}, {kTagExpdriv, "EXPDRIV     "}, {kTagSkipped, "--------    "},
        {0, "first       "},           {1, "second      "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag);
        CatalogueEntry e = Entry("Game", k.tag);
        EXPECT_EQ(DriverInfoFor(e).directory, k.directory);
    }
}

TEST_F(DriverDialogTest, InfoPanelTextsForCountsAndDepths) {
    CatalogueEntry one = Entry("Game");
    one.name = "game.ini";
    one.banks = 1;
    one.palettes = 1;
    // Bit n stands for 2^(n+1) colours: bit 0 is 2, bit 1 is 4 and bit 4 is 32.
    one.depthFlags = 1 << 1;  // 4 colours
    DriverInfoTexts t = DriverInfoFor(one);
    EXPECT_EQ(t.name, "game.ini    ");
    EXPECT_EQ(t.banks, "1 bank   ");
    EXPECT_EQ(t.depths, "   4        ");
    EXPECT_EQ(t.palettes, "1 palette  ");

    CatalogueEntry many = one;
    many.banks = 12;
    many.palettes = 0;
    // All five markers at once show the fixed columns: a depth that is absent leaves blanks in its
    // place, so the others do not move.
    many.depthFlags = 0x1f;
    t = DriverInfoFor(many);
    EXPECT_EQ(t.banks, "12 banks  ");
    EXPECT_EQ(t.depths, " 2 4 8 16 32");
    EXPECT_EQ(t.palettes, "0 palettes ");

    many.depthFlags = (1 << 3) | (1 << 7);  // 16 colours and a depth without a marker
    EXPECT_EQ(DriverInfoFor(many).depths, "       16   ");
}

TEST_F(DriverDialogTest, InfoPanelDrawsThreeSunkenBoxesAndTheSelectedEntry) {
    test::MemoryScreen screen;
    clear_to_color(screen.bmp(), 0);
    CatalogueEntry e = Entry("Game");
    e.name = "game.ini";
    e.banks = 2;
    UseCatalogue({Entry("Other"), e});
    // list_.d1 is still 0 here, so the panel has to take its entry from CatalogueSelection to show
    // "Game" and not "Other".
    CatalogueSelection = 1;
    DrawDriverInfo(screen.bmp(), &list_);

    // The panel starts 4 pixels to the right of the list. Its boxes begin 0, 16 and 36 pixels
    // down, and each text sits 4 pixels inside its box, hence the 4, 20 and 40 below.
    const int x = list_.x + list_.w + 4, y = list_.y;
    for (int top : {y, y + 16, y + 36}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(getpixel(screen.bmp(), x + 5, top), kKitShadow);  // sunken: dark above
        EXPECT_EQ(getpixel(screen.bmp(), x, top + 5), kKitShadow);  // and left
        EXPECT_EQ(getpixel(screen.bmp(), x + 100, top + 5), kKitLight);
    }
    // The texts, written on the face colour.
    BITMAP* expected = create_bitmap_ex(8, 96, 8);
    const DriverInfoTexts t = DriverInfoFor(e);
    for (auto [text, dy] : {std::pair{t.directory, 4}, {t.name, 20}, {t.banks, 40}}) {
        SCOPED_TRACE(text);
        clear_to_color(expected, 0);
        textout_ex(expected, font, text.c_str(), 0, 0, kKitText, kKitFace);
        // A sub-bitmap shares the screen's pixels, so this compares what was drawn without copying
        // it; it has to be destroyed while its parent still exists.
        BITMAP* got = create_sub_bitmap(screen.bmp(), x + 4, y + dy, 96, 8);
        // Compares just the width of the text, since shorter ones do not fill the 96 pixels.
        EXPECT_TRUE(test::SameRegion(got, expected, 0, 0, text_length(font, text.c_str()), 8));
        destroy_bitmap(got);
    }
    destroy_bitmap(expected);
    test::SaveForInspection(screen.bmp(), "driver_info_panel");
}

TEST_F(DriverDialogTest, InfoPanelWithAnEmptyCatalogueHasBoxesOnly) {
    test::MemoryScreen screen;
    clear_to_color(screen.bmp(), 0);
    UseCatalogue({});
    DrawDriverInfo(screen.bmp(), &list_);
    const int x = list_.x + list_.w + 4, y = list_.y;
    EXPECT_EQ(getpixel(screen.bmp(), x, y), kKitShadow);
    // The inside keeps the 0 it was cleared to: no text is written, and the box itself is an
    // outline that does not fill.
    for (int j = y + 1; j < y + 14; ++j)
        for (int i = x + 1; i < x + 100; ++i) ASSERT_EQ(getpixel(screen.bmp(), i, j), 0);
}

TEST_F(DriverDialogTest, LettersSelectAndScrollTheList) {
    test::MemoryScreen screen;
    std::vector<std::string> names;
    // Twenty names with the same first letter put "Zeta" in row 20, well below the 14 rows that
    // fit.
    for (int i = 0; i < 20; ++i) names.push_back(std::string("Game ") + static_cast<char>('a' + i));
    names.push_back("Zeta");
    UseCatalogue(Entries(names));

    EXPECT_EQ(DriverListProc(MSG_CHAR, &list_, 'z'), D_REDRAW);
    EXPECT_EQ(list_.d1, 20);
    EXPECT_EQ(CatalogueSelection, 20);
    // Row 20 would become the top row, but 21 entries less 14 visible rows limits it to 7.
    EXPECT_EQ(list_.d2, 21 - 14);

    EXPECT_EQ(DriverListProc(MSG_CHAR, &list_, 'g'), D_REDRAW);
    EXPECT_EQ(list_.d1, 0);
    EXPECT_EQ(list_.d2, 0);

    // Nothing begins with q: the key is used and nothing moves.
    EXPECT_EQ(DriverListProc(MSG_CHAR, &list_, (KEY_Q << 8) | 'q'), D_USED_CHAR);
    EXPECT_EQ(list_.d1, 0);

    UseCatalogue({});
    list_.d1 = 0;
    EXPECT_EQ(DriverListProc(MSG_CHAR, &list_, 'a'), D_USED_CHAR);
}

TEST_F(DriverDialogTest, SpaceAndEnterMoveTheFocusOnWithATab) {
    // Static, because a lambda without captures is needed for the library's plain function pointer
    // and can still reach a static.
    test::MemoryScreen screen;
    // Every key that enters the library's buffer passes its key callback.
    static std::vector<int> keys;
    keys.clear();
    struct Callback {
        Callback() {
            // Returns the key unchanged so that it still enters the buffer; swallowing it would
            // make keypressed() fail below.
            keyboard_ucallback = [](int key, int* scancode) {
                keys.push_back((*scancode << 8) | key);
                return key;
            };
        }
        // The callback is global to the library, so it is removed when the test body ends.
        ~Callback() { keyboard_ucallback = nullptr; }
    } callback;
    UseCatalogue(Entries({"Alpha", "Beta"}));
    for (int key : {(KEY_SPACE << 8) | ' ', (KEY_ENTER << 8) | 13}) {
        SCOPED_TRACE(key);
        clear_keybuf();
        keys.clear();
        // Reporting the key as used keeps the dialog manager from acting on the space or Enter
        // itself; the simulated Tab then moves the focus.
        EXPECT_EQ(DriverListProc(MSG_CHAR, &list_, key), D_USED_CHAR);
        EXPECT_TRUE(keypressed());
        EXPECT_EQ(keys, std::vector<int>{(KEY_TAB << 8) | 9});
        EXPECT_EQ(list_.d1, 0);
    }
}

TEST_F(DriverDialogTest, StartWithoutDriversClosesAfterTheAlert) {
    test::MemoryScreen screen;
    // The directory exists but holds no .ini file, which is a different case from missing
    // directories, where SelectDriver shows its own alert.
    test::WriteFile("drivers/readme.txt", "not a driver");
    EXPECT_EQ(DriverListProc(MSG_START, &list_, 0), D_CLOSE);
    const auto& asked = test::Prompts().asked;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].line1, "No drivers found or");
    EXPECT_EQ(asked[0].button1, "Bummin!");
}

TEST_F(DriverDialogTest, StartBuildsTheCatalogueAndEndReleasesIt) {
    test::MemoryScreen screen;
    WriteDriver("drivers/b.ini", "Bravo");
    WriteDriver("expdriv/a.ini", "Alpha");
    list_.d1 = 5;  // left over from an earlier run
    DriverListProc(MSG_START, &list_, 0);
    ASSERT_EQ(CatalogueCount, 2);
    EXPECT_EQ(list_.d1, 1);  // the list keeps its selection within the entries
    // Entries are ordered by description across both directories, so Alpha from expdriv comes
    // before Bravo from drivers.
    EXPECT_EQ(DriverListGetter(0, nullptr), std::string("Alpha"));
    int count = -1;
    // The library's list protocol: a negative index asks for the number of entries through the
    // pointer and returns null.
    EXPECT_EQ(DriverListGetter(-1, &count), nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(DriverListGetter(2, nullptr), nullptr);

    EXPECT_EQ(DriverListProc(MSG_END, &list_, 0), D_REDRAW);
    EXPECT_TRUE(DriverCatalogue.empty());
    EXPECT_EQ(CatalogueCount, 0);
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(DriverDialogTest, ButtonsAndDoubleClicksChoose) {
    test::MemoryScreen screen;
    test::ScriptedMouse mouse;
    UseCatalogue(Entries({"Alpha", "Beta", "Gamma"}));

    list_.d1 = 1;
    CatalogueSelection = 1;
    // The button procedure gets no list object, so the choice comes from CatalogueSelection.
    EXPECT_EQ(ChooseDriver(nullptr), D_CLOSE);
    EXPECT_EQ(ChosenDriverPath, "drivers/Beta.ini");
    EXPECT_EQ(CancelDriver(nullptr), D_CLOSE);
    EXPECT_EQ(ChosenDriverPath, "");

    // A double click on the third row (rows are 8 pixels high from y + 2).
    list_.d1 = 2;
    mouse.At(list_.x + 20, list_.y + 2 + 2 * 8 + 3);
    EXPECT_EQ(DriverListProc(MSG_DCLICK, &list_, 0), D_CLOSE);
    EXPECT_EQ(ChosenDriverPath, "drivers/Gamma.ini");

    // Below the last entry nothing is chosen.
    ChosenDriverPath.clear();
    // Row 6 of a list with three entries: the click lands inside the list but on no entry, so the
    // dialog stays open.
    mouse.At(list_.x + 20, list_.y + 2 + 6 * 8 + 3);
    EXPECT_EQ(DriverListProc(MSG_DCLICK, &list_, 0), D_O_K);
    EXPECT_EQ(ChosenDriverPath, "");

    // No entry at all: OK chooses nothing.
    UseCatalogue({});
    EXPECT_EQ(ChooseDriver(nullptr), D_CLOSE);
    EXPECT_EQ(ChosenDriverPath, "");
}

TEST_F(DriverDialogTest, WithoutDriverDirectoriesOnlyTheAlertShows) {
    // A path left from an earlier choice must be cleared even when the dialog cannot open, or the
    // caller would take it for a new choice.
    ChosenDriverPath = "drivers/old.ini";
    SelectDriver();
    EXPECT_EQ(ChosenDriverPath, "");
    const auto& asked = test::Prompts().asked;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].line1, "ERROR:");
    EXPECT_EQ(asked[0].line2, "DRIVERS directory not found!");
    EXPECT_EQ(asked[0].button1, "Continue");
    EXPECT_EQ(asked[0].button2, "");
}

}  // namespace
