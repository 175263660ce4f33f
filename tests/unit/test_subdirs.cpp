// The driver subdirectory list and the directory scan under it: which
// entries count as plain subdirectories and as driver files, and in which
// order they come.
#include <allegro.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/driver_scan.h"
#include "drivers/subdirs.h"
#include "model/preferences.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Puts Driver_Subdirs back whatever a test does with it.
class SubdirsTest : public test::TempDirTest {
protected:
    // The base class goes first because it makes the temporary directory current, and the relative
    // "drivers" paths in the tests depend on that.
    void SetUp() override {
        test::TempDirTest::SetUp();
        saved_ = Preferences.Driver_Subdirs;
    }
    // The subdirectory list is global, so it is emptied here or the next test would start with
    // these names. The base class comes last, since it deletes dir_, which the loop still walks
    // through.
    void TearDown() override {
        Preferences.Driver_Subdirs = saved_;
        FreeSubdirList();
        // A read-only directory must be writable again before it is removed.
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_directory()) chmod(e.path().c_str(), 0755);
        test::TempDirTest::TearDown();
    }
    bool saved_ = true;
};

// Builds one entry for each rule of the list, relative to the current directory. The names of 15
// and 16 characters lie on either side of the length limit, and sub/nested lies one level too
// deep.
void MakeTree() {
    for (const char* d : {"drivers/sub", "drivers/zeta", "drivers/Alpha", "drivers/dot.dir",
                          "drivers/.hidden", "drivers/readonly", "drivers/exactly15chars_",
                          "drivers/sixteen_chars_xx", "drivers/sub/nested"})
        fs::create_directories(d);
    chmod("drivers/readonly", 0555);
    test::WriteFile("drivers/file.ini", "[General]\nDescription = F\n");
    test::WriteFile("drivers/plainfile", "");
}

TEST_F(SubdirsTest, ListsPlainSubdirectoriesOneLevelDeepInByteOrder) {
    MakeTree();
    BuildSubdirList();
    // Capitals sort first; hidden, read-only and over-long names are left
    // out; files and the nested directory are not subdirectories of drivers.
    EXPECT_EQ(SubdirNames, (Names{"Alpha", "dot.dir", "exactly15chars_", "sub", "zeta"}));
    EXPECT_EQ(SubdirCount, 5);
    FreeSubdirList();
    EXPECT_TRUE(SubdirNames.empty());
    EXPECT_EQ(SubdirCount, 0);
}

TEST_F(SubdirsTest, IsEmptyWhenTheSettingIsOffOrDriversIsMissing) {
    MakeTree();
    Preferences.Driver_Subdirs = false;
    BuildSubdirList();
    EXPECT_EQ(SubdirCount, 0);
    EXPECT_TRUE(SubdirNames.empty());

    Preferences.Driver_Subdirs = true;
    // The setting is on again, so only the missing "drivers" below the new current directory can
    // make the list empty.
    fs::current_path(fs::path(dir_) / "drivers" / "sub");
    BuildSubdirList();  // no "drivers" here
    EXPECT_EQ(SubdirCount, 0);
    fs::current_path(dir_);
}

TEST_F(SubdirsTest, RebuildingReplacesTheOldList) {
    MakeTree();
    BuildSubdirList();
    // One directory goes and one comes, so the count stays 5 and only the names can show that the
    // old list was replaced.
    fs::remove_all("drivers/zeta");
    fs::create_directory("drivers/beta");
    BuildSubdirList();
    EXPECT_EQ(SubdirNames, (Names{"Alpha", "beta", "dot.dir", "exactly15chars_", "sub"}));
    EXPECT_EQ(SubdirCount, 5);
}

TEST_F(SubdirsTest, DriverFilesMatchIniInAnyLetterCase) {
    // The extension must be the very end of the name and include the dot, which rules out
    // "x.ini.bak", "x.inix", "xini" and "ini". Names that start with a dot are left out too.
    // Having both galaga.ini and GALAGA.INI needs a file system that tells letter case apart.
    for (const char* f : {"drivers/galaga.ini", "drivers/GALAGA.INI", "drivers/Mixed.Ini",
                          "drivers/a.b.ini", "drivers/.hidden.ini", "drivers/x.ini.bak",
                          "drivers/ini", "drivers/noext", "drivers/x.inix", "drivers/xini"})
        test::WriteFile(f, "");
    fs::create_directories("drivers/folder.ini");
    // A link counts as what it points to: link.ini leads to a file and is listed, dirlink.ini
    // leads to a directory and is not. The targets are relative to drivers, where the links stand.
    fs::create_symlink("galaga.ini", "drivers/link.ini");
    fs::create_symlink("folder.ini", "drivers/dirlink.ini");
    // A read-only file still counts, unlike a read-only directory in the subdirectory list.
    chmod("drivers/Mixed.Ini", 0444);
    EXPECT_EQ(DriverFileNames("drivers"),
              (Names{"GALAGA.INI", "Mixed.Ini", "a.b.ini", "galaga.ini", "link.ini"}));
    EXPECT_TRUE(DriverFileNames("nowhere").empty());
}

TEST_F(SubdirsTest, FindsADriverFileByGameNameInAnyLetterCase) {
    test::WriteFile("drivers/MYGAME.INI", "");
    test::WriteFile("drivers/other.ini", "");
    EXPECT_EQ(FindDriverFile("drivers", "mygame"), "drivers/MYGAME.INI");
    EXPECT_EQ(FindDriverFile("drivers", "MyGame"), "drivers/MYGAME.INI");
    // With both files present each spelling finds its own. "mygame" gives mygame.ini although
    // MYGAME.INI comes first in byte order, and "MYGAME" gives MYGAME.INI although its extension
    // is in capitals too.
    test::WriteFile("drivers/mygame.ini", "");
    EXPECT_EQ(FindDriverFile("drivers", "mygame"), "drivers/mygame.ini");  // exact match wins
    EXPECT_EQ(FindDriverFile("drivers", "MYGAME"), "drivers/MYGAME.INI");
    EXPECT_EQ(FindDriverFile("drivers", "nothere"), "");
    // An empty name, an unknown name and a directory that does not exist all give an empty string.
    EXPECT_EQ(FindDriverFile("drivers", ""), "");
    EXPECT_EQ(FindDriverFile("expdriv", "mygame"), "");
}

TEST(FileNamePart, SplitsAtSlashBackslashAndColon) {
    EXPECT_EQ(FileNamePart("mygame.ini"), "mygame.ini");
    EXPECT_EQ(FileNamePart("drivers\\mygame.ini"), "mygame.ini");
    EXPECT_EQ(FileNamePart("drivers/sub/mygame.ini"), "mygame.ini");
    EXPECT_EQ(FileNamePart("c:mygame"), "mygame");
    // The last separator of any kind decides, here the colon, so only "d" is left. A path that
    // ends in a separator has an empty name part.
    EXPECT_EQ(FileNamePart("a/b\\c:d"), "d");
    EXPECT_EQ(FileNamePart("drivers/"), "");
}

}  // namespace
