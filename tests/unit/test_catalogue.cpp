// The driver catalogue of the selection dialog: the fields of every entry,
// the directories it looks into, the alert when there is nothing, the key
// press that cuts it short, and the progress panel it draws.
#include <allegro.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/catalogue.h"
#include "drivers/subdirs.h"
#include "editor/catalogue_panel.h"
#include "widgets/drawing.h"
#include "widgets/pointers.h"
#include "model/preferences.h"
#include "test_support.h"
#include "widgets/widgets.h"

namespace fs = std::filesystem;

namespace {

// Exactly 40 characters, with the first 32 ending after "forty", which is where the catalogue is
// expected to cut it.
const std::string kForty = "A description that runs to forty chars!!";

// The tag is -1 for drivers, -2 for expdriv, and otherwise the index of the subdirectory in
// SubdirNames. The depth flags have bit n - 1 set for a bank of n planes: banks of 1 and 4 planes
// give 1 + 8 = 9.
struct Expected {
    const char* path;
    const char* name;
    std::string description;
    int banks, palettes, dirTag, depthFlags;
};

void ExpectEntries(const std::vector<Expected>& expected) {
    // The count is a global of its own beside the list, so both are checked. They are ASSERTs to
    // keep the index below in range, but they leave only this helper and the calling test goes on.
    ASSERT_EQ(CatalogueCount, static_cast<int>(expected.size()));
    ASSERT_EQ(DriverCatalogue.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const CatalogueEntry& e = DriverCatalogue[i];
        const Expected& x = expected[i];
        EXPECT_EQ(e.path, x.path) << i;
        EXPECT_EQ(e.name, x.name) << i;
        EXPECT_EQ(e.description, x.description) << i;
        EXPECT_EQ(e.banks, x.banks) << i << " " << x.path;
        EXPECT_EQ(e.palettes, x.palettes) << i << " " << x.path;
        EXPECT_EQ(e.dirTag, x.dirTag) << i << " " << x.path;
        EXPECT_EQ(e.depthFlags, x.depthFlags) << i << " " << x.path;
    }
}

class CatalogueTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        // The setting is global and some tests change it, so its old value is kept for TearDown.
        savedSubdirs_ = Preferences.Driver_Subdirs;
        Preferences.Driver_Subdirs = true;
        // The editor's panel: the pointer, the drawing and the key.
        SetCatalogueProgress(&ScreenCataloguePanel());
    }
    void TearDown() override {
        // The key callbacks capture this fixture, so they are removed before it goes away.
        SetCatalogueKeySource(nullptr, nullptr);
        SetCatalogueProgress(nullptr);
        FreeCatalogue();
        Preferences.Driver_Subdirs = savedSubdirs_;
        // MakeTree takes write permission from one directory, and files cannot be deleted from
        // such a directory. Permissions are given back before the base cleans up.
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_directory()) chmod(e.path().c_str(), 0755);
        test::TempDirTest::TearDown();
    }

    // A key that arrives once `after` files of the reading pass have been
    // read; counts how often it is taken from the buffer.
    void KeyAfter(int after) {
        polls_ = 0;
        discarded_ = 0;
        // The first callback is asked before a file is read. With after = 5 it says no five times
        // and yes at the sixth, so five files are read. It also notes the pointer at each call.
        // The second callback is the one that takes the key from the buffer.
        SetCatalogueKeySource(
            [this, after] {
                pointers_.push_back(CurrentPointer());
                return ++polls_ > after || taken_;
            },
            [this] { ++discarded_; });
    }

    void MakeTree() {
        using test::WriteFile;
        WriteFile("expdriv/exp.ini",
                  "[General]\nDescription = Experimental\n[Decode1]\nstart = 0\nplanes = 2\n");
        // Decode3 and Palette3 are missing on purpose. Counting stops at the gap, giving two banks
        // and two palettes, and the three planes of Decode4 do not reach the depth flags.
        WriteFile("drivers/banks.ini",
                  "[General]\nDescription = Banks Gap\n"
                  "[Decode1]\nstart = 0\nplanes = 1\n[Decode2]\nplanes = 4\nstart = 0x100\n"
                  "[Decode4]\nstart = 0\nplanes = 3\n"
                  "[Palette]\nPalette1 = 2 0 0 0 1 1 1\nPalette2 = 2 0 0 0 1 1 1\n"
                  "Palette4 = 2 0 0 0 1 1 1\n");
        // Section names, keys and the extension are in other cases than usual, and the file must
        // be read like the rest.
        WriteFile("drivers/GALAGA.INI",
                  "[general]\ndescription = Galaga\n[DECODE1]\nSTART = 0\nPLANES = 2\n");
        WriteFile("drivers/long.ini", "[General]\nDescription = " + kForty + "\n");
        WriteFile("drivers/averyveryverylongname.ini", "[General]\nDescription = Long Name\n");
        test::WriteBytes("drivers/broken.ini", {0x7f, 'E', 'L', 'F', 0, 0, 0xff, 0xfe, '\n', 0x80});
        WriteFile("drivers/empty.ini", "");
        // A bank with a start but no planes makes the file badly formatted, whereas an empty
        // start, as in the next file, just means that there is no bank.
        WriteFile("drivers/none.ini", "[General]\nDescription = None\n[Decode1]\nstart = 0\n");
        WriteFile("drivers/emptystart.ini",
                  "[General]\nDescription = Empty Start\n[Decode1]\nstart =\nplanes = 2\n");
        // All four banks count, but only the 8 planes of the third fit the depth flags, giving 1
        // << 7 = 128. The values 0, 40 and -1 set no bit.
        WriteFile("drivers/planes.ini",
                  "[General]\nDescription = Odd Planes\n[Decode1]\nstart = 0\nplanes = 0\n"
                  "[Decode2]\nstart = 0\nplanes = 40\n[Decode3]\nstart = 0\nplanes = 8\n"
                  "[Decode4]\nstart = 0\nplanes = -1\n");
        // Two files of the same name in different directories must both be listed, told apart by
        // path and tag.
        WriteFile("drivers/mygame.ini", "[General]\nDescription = Drivers Copy\n");
        WriteFile("drivers/sub/mygame.ini", "[General]\nDescription = Sub Copy\n");
        WriteFile("drivers/zsub/z.ini", "[General]\nDescription = zeta lower\n");
        WriteFile("drivers/.hidden/h.ini", "[General]\nDescription = Hidden\n");
        WriteFile("drivers/readonly/r.ini", "[General]\nDescription = Read Only\n");
        // Done after the file is written, since a new file cannot be created in a directory
        // without write permission. Like the hidden one, this directory is expected to be left
        // out.
        chmod("drivers/readonly", 0555);
    }

    bool savedSubdirs_ = true;
    int polls_ = 0;
    int discarded_ = 0;
    bool taken_ = false;
    std::vector<PointerKind> pointers_;
};

const std::string kBad = "Badly formatted file.";

TEST_F(CatalogueTest, FillsEveryFieldAndSortsByDescription) {
    MakeTree();
    ASSERT_TRUE(BuildCatalogue());
    // The list is in order of description, not of path or directory. The three badly formatted
    // files share one description and are expected in the order of their names. Their name field
    // holds question marks, but the path still tells which file it was.
    ExpectEntries({
        {"drivers/long.ini", "long.ini", kForty.substr(0, 32), 0, 0, -1, 0},
        {"drivers/broken.ini", "???", kBad, 0, 0, -1, 0},
        {"drivers/empty.ini", "???", kBad, 0, 0, -1, 0},
        {"drivers/none.ini", "???", kBad, 0, 0, -1, 0},
        {"drivers/banks.ini", "banks.ini", "Banks Gap", 2, 2, -1, 9},
        {"drivers/mygame.ini", "mygame.ini", "Drivers Copy", 0, 0, -1, 0},
        {"drivers/emptystart.ini", "emptystart.ini", "Empty Start", 0, 0, -1, 0},
        {"expdriv/exp.ini", "exp.ini", "Experimental", 1, 0, -2, 2},
        {"drivers/GALAGA.INI", "GALAGA.INI", "Galaga", 1, 0, -1, 2},
        {"drivers/averyveryverylongname.ini", "averyveryverylo", "Long Name", 0, 0, -1, 0},
        {"drivers/planes.ini", "planes.ini", "Odd Planes", 4, 0, -1, 128},
        {"drivers/sub/mygame.ini", "mygame.ini", "Sub Copy", 0, 0, 0, 0},
        {"drivers/zsub/z.ini", "z.ini", "zeta lower", 0, 0, 1, 0},
    });
    // The position in this list is what the tags of the last two entries refer to. The hidden and
    // the read-only directory have no place in it.
    EXPECT_EQ(SubdirNames, (std::vector<std::string>{"sub", "zsub"}));
    EXPECT_TRUE(test::Prompts().asked.empty());
    FreeCatalogue();
    EXPECT_EQ(CatalogueCount, 0);
    EXPECT_TRUE(DriverCatalogue.empty());
    EXPECT_EQ(SubdirCount, 0);
}

TEST_F(CatalogueTest, LeavesSubdirectoriesOutWhenTheSettingIsOff) {
    MakeTree();
    Preferences.Driver_Subdirs = false;
    ASSERT_TRUE(BuildCatalogue());
    // The full tree gives 13 entries, and the two in sub and zsub drop out.
    EXPECT_EQ(CatalogueCount, 11);
    for (const CatalogueEntry& e : DriverCatalogue) EXPECT_LT(e.dirTag, 0) << e.path;
}

TEST_F(CatalogueTest, AlertsWhenThereIsNoDriverFile) {
    // The rounds build on each other: first no directories at all, then a subdirectory without
    // files, then files that do not count because of their extension or their leading dot.
    for (int setup = 0; setup < 3; ++setup) {
        // Cleared in each round so that exactly one alert can be expected from each scan.
        test::Prompts().Reset();
        if (setup == 1) fs::create_directories("drivers/sub");
        if (setup == 2) {
            fs::create_directories("expdriv");
            test::WriteFile("drivers/notadriver.txt", "");
            test::WriteFile("drivers/.hidden.ini", "[General]\nDescription = H\n");
        }
        EXPECT_FALSE(BuildCatalogue()) << setup;
        ASSERT_EQ(test::Prompts().asked.size(), 1u) << setup;
        const test::Prompt& p = test::Prompts().asked[0];
        EXPECT_EQ(p.line1, "No drivers found or");
        EXPECT_EQ(p.line2, "driver directories not found");
        EXPECT_EQ(p.line3, "");
        EXPECT_EQ(p.button1, "Bummin!");
        EXPECT_EQ(p.button2, "");
        EXPECT_EQ(CatalogueCount, 0);
        // The pointer must be put back on the path that fails as well.
        EXPECT_NE(CurrentPointer(), PointerKind::Busy);
    }
}

TEST_F(CatalogueTest, AKeyPressKeepsTheFilesReadBeforeIt) {
    MakeTree();
    KeyAfter(5);
    ASSERT_TRUE(BuildCatalogue());
    // The first five files in scan order: expdriv, then drivers by name.
    ExpectEntries({
        {"drivers/broken.ini", "???", kBad, 0, 0, -1, 0},
        {"drivers/banks.ini", "banks.ini", "Banks Gap", 2, 2, -1, 9},
        {"expdriv/exp.ini", "exp.ini", "Experimental", 1, 0, -2, 2},
        {"drivers/GALAGA.INI", "GALAGA.INI", "Galaga", 1, 0, -1, 2},
        {"drivers/averyveryverylongname.ini", "averyveryverylo", "Long Name", 0, 0, -1, 0},
    });
    // The key is taken exactly once, so it is not left in the buffer for whatever reads the
    // keyboard next.
    EXPECT_EQ(discarded_, 1);
    // The busy pointer shows while the files are read.
    ASSERT_FALSE(pointers_.empty());
    // Each entry was noted as a file was about to be read, so this covers the reading pass from
    // its first poll to its last.
    for (PointerKind k : pointers_) EXPECT_EQ(k, PointerKind::Busy);
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);
}

TEST_F(CatalogueTest, AKeyWaitingBeforeTheFirstFileGivesAnEmptyList) {
    MakeTree();
    KeyAfter(0);
    // Still a success: driver files were found, and only reading them was cut short. The alert and
    // the false result are for a scan that finds none.
    EXPECT_TRUE(BuildCatalogue());
    EXPECT_EQ(CatalogueCount, 0);
    EXPECT_TRUE(DriverCatalogue.empty());
    EXPECT_EQ(discarded_, 1);
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(CatalogueTest, ScanningAgainSeesNewFiles) {
    MakeTree();
    ASSERT_TRUE(BuildCatalogue());
    EXPECT_EQ(CatalogueCount, 13);
    FreeCatalogue();
    test::WriteFile("drivers/zsub/new.ini", "[General]\nDescription = New\n");
    fs::remove("drivers/empty.ini");
    ASSERT_TRUE(BuildCatalogue());
    // One file was added and one removed, so the number is 13 again and proves nothing by itself.
    // The search below shows that the new file is really in the list.
    EXPECT_EQ(CatalogueCount, 13);
    bool found = false;
    for (const CatalogueEntry& e : DriverCatalogue)
        if (e.path == "drivers/zsub/new.ini") found = e.dirTag == 1;
    EXPECT_TRUE(found);
}

TEST_F(CatalogueTest, PathsLongerThanAnEntryHoldsAreLeftOut) {
    // The prefix takes 8 characters and the extension 4, so the first path has exactly the longest
    // length allowed and the second, with its extra x, is one over.
    std::string name(kMaxCataloguePath - std::string("drivers/").size() - 4, 'n');
    test::WriteFile("drivers/" + name + ".ini", "[General]\nDescription = Fits\n");
    test::WriteFile("drivers/" + name + "x.ini", "[General]\nDescription = Too long\n");
    ASSERT_TRUE(BuildCatalogue());
    ASSERT_EQ(CatalogueCount, 1);
    EXPECT_EQ(DriverCatalogue[0].path.size(), kMaxCataloguePath);
    EXPECT_EQ(DriverCatalogue[0].description, "Fits");
}

// Drawing: the panel, the counting and scanning texts, the progress bar and
// its two text lines, checked against the same texts drawn on their own.
class CataloguePanelTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        PALETTE pal;
        for (int i = 0; i < PAL_SIZE; ++i) pal[i] = {static_cast<unsigned char>(i % 64), 0, 0, 0};
        const RGB kit[] = {{0, 0, 0, 0},    {8, 8, 8, 0},    {32, 32, 32, 0}, {48, 48, 48, 0},
                           {63, 63, 63, 0}, {23, 23, 23, 0}, {32, 48, 32, 0}, {55, 55, 55, 0}};
        // The first eight entries of the red ramp are replaced by the greys and the green of the
        // widgets. The checks compare palette indexes, not these levels.
        for (int i = 0; i < 8; ++i) pal[i] = kit[i];
        set_palette(pal);
    }

    // The text as it would be drawn centred at (x, y) in colour 1 on 3.
    static bool TextAt(BITMAP* bmp, const std::string& text, int x, int y) {
        int w = text_length(font, text.c_str()), h = text_height(font);
        BITMAP* ref = create_bitmap_ex(8, w, h);
        // Colour 9 is neither the text nor the face colour, so a pixel that the text routine
        // leaves out would not pass for either.
        clear_to_color(ref, 9);
        textout_ex(ref, font, text.c_str(), 0, 0, kKitText, kKitFace);
        // Half the width is a whole number, rounded down. At 8 pixels to a letter, the 18 letters
        // of "Scanning 3 drivers" are 144 wide and start at 160 - 72 = 88.
        int left = x - w / 2;
        bool same = true;
        for (int yy = 0; yy < h && same; ++yy)
            for (int xx = 0; xx < w && same; ++xx)
                same = getpixel(bmp, left + xx, y + yy) == getpixel(ref, xx, yy);
        destroy_bitmap(ref);
        return same;
    }

    static bool ProgressBarShows(BITMAP* bmp, int done, int total) {
        BITMAP* ref = create_bitmap_ex(8, 200, 20);
        // Colour 0 is what the test expects of untouched screen, but the bar lies on the panel, so
        // it has to cover its 200 x 20 pixels to match.
        clear_to_color(ref, 0);
        // The same routine draws the reference at the origin. The comparison below therefore
        // checks the position (60, 123) and the two numbers, not the look of the bar itself.
        DrawProgressBar(ref, 0, 0, 200, 20, done, total);
        bool same = true;
        for (int y = 0; y < 20 && same; ++y)
            for (int x = 0; x < 200 && same; ++x)
                same = getpixel(bmp, 60 + x, 123 + y) == getpixel(ref, x, y);
        destroy_bitmap(ref);
        return same;
    }
};

TEST_F(CataloguePanelTest, DrawsThePanelWithTheLastFileRead) {
    test::WriteFile("drivers/alpha.ini", "[General]\nDescription = Alpha\n");
    test::WriteFile("drivers/beta.ini", "[General]\nDescription = Beta\n");
    test::WriteFile("drivers/sub/last.ini", "[General]\nDescription = Last\n");
    // The screen must exist before the scan, since the panel draws nothing without one.
    test::MemoryScreen screen;
    ASSERT_TRUE(BuildCatalogue());
    BITMAP* bmp = screen.bmp();
    test::SaveForInspection(bmp, "catalogue_panel");

    // Outside the panel nothing is drawn; its corners carry the raised bevel.
    EXPECT_EQ(getpixel(bmp, 39, 79), 0);
    EXPECT_EQ(getpixel(bmp, 281, 181), 0);
    EXPECT_EQ(getpixel(bmp, 40, 80), kKitLight);
    EXPECT_EQ(getpixel(bmp, 40, 180), kKitLight);
    EXPECT_EQ(getpixel(bmp, 280, 81), kKitShadow);
    EXPECT_EQ(getpixel(bmp, 100, 180), kKitShadow);
    EXPECT_EQ(getpixel(bmp, 45, 85), kKitFace);
    EXPECT_EQ(getpixel(bmp, 275, 175), kKitFace);

    // "Scanning" covers "Counting..." in full.
    EXPECT_TRUE(TextAt(bmp, "Scanning 3 drivers", 160, 100));
    EXPECT_TRUE(ProgressBarShows(bmp, 3, 3));
    // The spaces belong to the text as drawn and are part of the comparison. They blank what a
    // longer name before it would leave at the sides.
    EXPECT_TRUE(TextAt(bmp, "    sub    ", 158, 151));
    EXPECT_TRUE(TextAt(bmp, "    last.ini    ", 158, 165));
}

TEST_F(CataloguePanelTest, AfterAKeyPressTheTextLinesAreBlankedEveryTwentyFiveFiles) {
    // Starting at 10 keeps the numbers at two digits, so the order by name is also the order by
    // number.
    for (int i = 0; i < 30; ++i)
        test::WriteFile("drivers/g" + std::to_string(10 + i) + ".ini",
                        "[General]\nDescription = G\n");
    test::MemoryScreen screen;
    KeyAfter(10);
    ASSERT_TRUE(BuildCatalogue());
    // Only the ten files read before the key are kept, although the panel goes on counting through
    // the other twenty.
    EXPECT_EQ(CatalogueCount, 10);
    BITMAP* bmp = screen.bmp();
    test::SaveForInspection(bmp, "catalogue_skipped");
    const std::string blank(19, ' ');
    EXPECT_TRUE(TextAt(bmp, blank, 158, 151));
    EXPECT_TRUE(TextAt(bmp, blank, 158, 165));
    // The bar was last drawn at the 25th file.
    EXPECT_TRUE(ProgressBarShows(bmp, 25, 30));
}

TEST_F(CataloguePanelTest, DrawsNothingWithoutAScreen) {
    test::WriteFile("drivers/alpha.ini", "[General]\nDescription = Alpha\n");
    // Confirms that no screen is left over from another test. The panel is still registered by
    // SetUp, so the scan does call it.
    ASSERT_EQ(gui_get_screen(), nullptr);
    EXPECT_TRUE(BuildCatalogue());
    EXPECT_EQ(CatalogueCount, 1);
}

}  // namespace

namespace {

// Without a progress the scan is plain core code: it draws nothing, changes
// no pointer, and reads every file.
TEST_F(CatalogueTest, WithoutAProgressTheScanTouchesNoScreenOrPointer) {
    MakeTree();
    // SetUp registered the editor's panel, which has to be removed for this test.
    SetCatalogueProgress(nullptr);
    test::MemoryScreen mem;
    // Filled with one colour so that a pixel drawn in any other would show in the comparison
    // below.
    clear_to_color(mem.bmp(), 7);
    ShowModePointer();
    const PointerKind before = CurrentPointer();
    ASSERT_TRUE(BuildCatalogue());
    EXPECT_EQ(CurrentPointer(), before);
    for (int y = 0; y < mem.bmp()->h; ++y)
        for (int x = 0; x < mem.bmp()->w; ++x) ASSERT_EQ(getpixel(mem.bmp(), x, y), 7) << x << "," << y;
    // No key source is set, so nothing can cut the scan short and no entry may be marked as
    // skipped.
    for (const CatalogueEntry& e : DriverCatalogue) EXPECT_NE(e.description, "Skipped.");
}

}  // namespace
