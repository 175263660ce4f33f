// Where files live: the working directory's own layout, the user's home of
// the program, and the installed share directory behind it.
#include <sys/stat.h>

#include <sstream>

#include "drivers/catalogue.h"
#include "drivers/driver_file.h"
#include "drivers/game_lookup.h"
#include "editor/open_game.h"
#include "drivers/listings.h"
#include "model/file_places.h"
#include "model/game_model.h"
#include "drivers/palette_save.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A tree as an installed program has it: <root>/bin/duzuva and
// <root>/share/duzuva with the pack, the help texts and the demo game.
class FilePlacesTest : public test::GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        root_ = dir_ / "root";
        share_ = root_ / "share" / "duzuva";
        fs::create_directories(root_ / "bin");
        fs::create_directories(share_ / "drivers");
        fs::create_directories(share_ / "txt");
        fs::create_directories(share_ / "demo");
        test::WriteFile(root_ / "bin" / "duzuva", "");
        test::WriteFile(share_ / "demo" / "font.bin", "demo bytes");
        test::WriteFile(share_ / "txt" / "readme.txt", "help");
        fs::create_directories(dir_ / "start");
        saved_ = CurrentFilePlaces();
    }
    void TearDown() override {
        SetFilePlaces(saved_);
        GameDirTest::TearDown();
    }

    void Driver(const fs::path& dir, const std::string& game, const std::string& description) {
        fs::create_directories(dir);
        test::WriteFile(dir / (game + ".ini"), "[General]\nDescription = " + description + "\n");
    }

    // The places of a run started in `cwd`, entered as the program does.
    FilePlaces Enter(const fs::path& cwd) {
        fs::current_path(cwd);
        FilePlaces places = ChoosePlaces(cwd.string(), (root_ / "bin" / "duzuva").string(),
                                         (dir_ / "data").c_str(), "/nonexistent", "");
        std::string error;
        EXPECT_TRUE(PrepareUserHome(places, &error)) << error;
        if (places.kind == PlaceKind::UserHome) fs::current_path(places.home);
        SetFilePlaces(places);
        return places;
    }

    fs::path root_, share_;
    FilePlaces saved_;
};

TEST_F(FilePlacesTest, AWorkingDirectoryWithDriversIsUsedAsItStands) {
    fs::create_directories(dir_ / "start" / "drivers");
    const FilePlaces places = Enter(dir_ / "start");
    EXPECT_EQ(places.kind, PlaceKind::WorkingDirectory);
    EXPECT_EQ(fs::current_path(), dir_ / "start");
    EXPECT_TRUE(InstalledDriversDir().empty());
    EXPECT_FALSE(fs::exists(dir_ / "data"));
}

TEST_F(FilePlacesTest, TheShareDirectoryIsFoundBesideTheProgramElseTheConfiguredOne) {
    EXPECT_EQ(FindShareDirectory((root_ / "bin" / "duzuva").string(), ""), fs::canonical(share_).string());
    // A program whose tree has no share directory falls back.
    fs::create_directories(dir_ / "other" / "bin");
    EXPECT_EQ(FindShareDirectory((dir_ / "other" / "bin" / "duzuva").string(), share_.string()),
              fs::canonical(share_).string());
    EXPECT_EQ(FindShareDirectory((dir_ / "other" / "bin" / "duzuva").string(), "/nonexistent"), "");
}

TEST_F(FilePlacesTest, TheHomeFollowsXdgDataHomeThenHome) {
    const std::string cwd = (dir_ / "start").string();
    EXPECT_EQ(ChoosePlaces(cwd, "", "/x/data", "/home/u", "").home, "/x/data/duzuva");
    EXPECT_EQ(ChoosePlaces(cwd, "", "", "/home/u", "").home, "/home/u/.local/share/duzuva");
    // A relative XDG_DATA_HOME is not a base directory.
    EXPECT_EQ(ChoosePlaces(cwd, "", "rel", "/home/u", "").home, "/home/u/.local/share/duzuva");
    EXPECT_EQ(ChoosePlaces(cwd, "", nullptr, nullptr, "").kind, PlaceKind::UserHome);
}

TEST_F(FilePlacesTest, TheFirstStartMakesAPrivateHomeWithTheDemoGame) {
    const FilePlaces places = Enter(dir_ / "start");
    ASSERT_EQ(places.kind, PlaceKind::UserHome);
    const fs::path home = dir_ / "data" / "duzuva";
    EXPECT_EQ(fs::current_path(), home);
    for (const fs::path& d : {home, home / "drivers", home / "roms", home / "roms" / "demo"}) {
        struct stat st {};
        ASSERT_EQ(stat(d.c_str(), &st), 0) << d;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
    }
    EXPECT_EQ(test::ReadFile(home / "roms" / "demo" / "font.bin"), "demo bytes");
    // Preferences that name no ROM path look in the home's roms/.
    EXPECT_STREQ(DefaultRomPath(), "roms");

    // A later start keeps whatever the user changed.
    test::WriteFile(home / "roms" / "demo" / "font.bin", "edited");
    Enter(dir_ / "start");
    EXPECT_EQ(test::ReadFile(home / "roms" / "demo" / "font.bin"), "edited");
    SetFilePlaces(FilePlaces{});
    EXPECT_STREQ(DefaultRomPath(), kDefaultRomPath);
}

TEST_F(FilePlacesTest, DriversAreLookedUpInTheUsersDirectoryThenTheInstalledPack) {
    const fs::path home = dir_ / "data" / "duzuva";
    Driver(share_ / "drivers", "packonly", "Pack Only");
    Driver(share_ / "drivers", "both", "Pack Version");
    Driver(home / "drivers", "both", "User Version");
    Driver(home / "drivers", "mine", "Mine");
    Driver(dir_ / "start" / "drivers", "here", "Here");

    struct Case {
        const char* game;
        fs::path want;  // relative to the run's working directory, or absolute
    };
    // Started in a directory with drivers/: only that directory counts.
    Enter(dir_ / "start");
    for (const Case& c : {Case{"here", "drivers/here.ini"}, Case{"packonly", ""}, Case{"mine", ""}})
        EXPECT_EQ(FindGameDriver(c.game), c.want.string()) << c.game;

    // Started anywhere else: the user's drivers/, then the pack.
    fs::remove_all(dir_ / "start" / "drivers");
    Enter(dir_ / "start");
    const std::string pack = InstalledDriversDir();
    ASSERT_FALSE(pack.empty());
    for (const Case& c : {Case{"mine", "drivers/mine.ini"}, Case{"both", "drivers/both.ini"},
                          Case{"packonly", fs::path(pack) / "packonly.ini"}, Case{"here", ""}})
        EXPECT_EQ(FindGameDriver(c.game), c.want.string()) << c.game;

    // The listings see each name once, the user's file winning.
    std::ostringstream out;
    ListGamesFull(out);
    FreeListing();
    const std::string text = out.str();
    EXPECT_NE(text.find("User Version"), std::string::npos) << text;
    EXPECT_EQ(text.find("Pack Version"), std::string::npos) << text;
    EXPECT_NE(text.find("Pack Only"), std::string::npos) << text;
    EXPECT_NE(text.find("Mine"), std::string::npos) << text;

    // So does the driver list's catalogue.
    ASSERT_TRUE(BuildCatalogue());
    std::vector<std::string> descriptions;
    for (const CatalogueEntry& entry : DriverCatalogue) descriptions.push_back(entry.description);
    FreeCatalogue();
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Mine", "Pack Only", "User Version"}));
}

TEST_F(FilePlacesTest, WritingAnInstalledDriverWritesTheUsersCopy) {
    Driver(share_ / "drivers", "packonly", "Pack Only");
    const std::string installedText = test::ReadFile(share_ / "drivers" / "packonly.ini");
    Enter(dir_ / "start");
    const std::string installed = FindGameDriver("packonly");
    ASSERT_EQ(installed, (fs::path(InstalledDriversDir()) / "packonly.ini").string());

    std::string error;
    const std::string writable = DriverFileForWriting(installed, &error);
    EXPECT_EQ(writable, "drivers/packonly.ini") << error;
    EXPECT_EQ(test::ReadFile(writable), installedText);
    // From now on the user's copy is the game's driver; the installed file is untouched.
    test::WriteFile(writable, "[General]\nDescription = Changed\n");
    EXPECT_EQ(FindGameDriver("packonly"), "drivers/packonly.ini");
    EXPECT_EQ(DriverFileForWriting(installed, &error), "drivers/packonly.ini");
    EXPECT_EQ(test::ReadFile(share_ / "drivers" / "packonly.ini"), installedText);
    // Paths outside the pack are the user's already.
    EXPECT_EQ(DriverFileForWriting("drivers/mine.ini", &error), "drivers/mine.ini");
}

TEST_F(FilePlacesTest, APaletteSavedIntoAnInstalledDriverGoesToTheUsersCopy) {
    Enter(dir_ / "start");
    test::WriteTinyGame();  // drivers/tiny.ini and tiny/gfx1.bin in the home
    fs::rename("drivers/tiny.ini", share_ / "drivers" / "tiny.ini");
    const std::string installedText = test::ReadFile(share_ / "drivers" / "tiny.ini");
    ASSERT_TRUE(LoadGame(FindGameDriver("tiny")));
    ASSERT_EQ(GameDriver.DriverPath, (fs::path(InstalledDriversDir()) / "tiny.ini").string());

    ASSERT_TRUE(StorePaletteGroup(GameDriver, 1, {{0, 0, 0, 0}, {63, 0, 0, 0}}));
    EXPECT_EQ(GameDriver.DriverPath, "drivers/tiny.ini");
    EXPECT_NE(test::ReadFile("drivers/tiny.ini").find("Palette1 = 2 0 0 0  63 0 0"), std::string::npos)
        << test::ReadFile("drivers/tiny.ini");
    EXPECT_EQ(test::ReadFile(share_ / "drivers" / "tiny.ini"), installedText);
    // The next open finds the user's copy, palette and all.
    UnloadGame();
    ASSERT_TRUE(LoadGame(FindGameDriver("tiny")));
    EXPECT_EQ(GameDriver.DriverPath, "drivers/tiny.ini");
    EXPECT_EQ(GameDriver.PaletteCounts[1], 1);
}

TEST_F(FilePlacesTest, AHomeThatCannotBeMadeIsAnError) {
    test::WriteFile(dir_ / "blocker", "a file where the home's parent should be");
    FilePlaces places = ChoosePlaces((dir_ / "start").string(), "", (dir_ / "blocker").c_str(), "", "");
    std::string error;
    EXPECT_FALSE(PrepareUserHome(places, &error));
    EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

}  // namespace
