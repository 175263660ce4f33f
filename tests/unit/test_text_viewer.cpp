// The help texts: where each file is looked up, what the viewer is given
// (the whole file with its line ends, the title, scrolled to the top), the
// three alerts, and the about box.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "help/about.h"
#include "help/text_viewer.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class TextViewerTest : public test::TempDirTest {
protected:
    void TearDown() override {
        ReleaseTextFile();
        test::TempDirTest::TearDown();
    }
    static DIALOG& Box() { return TextViewerDialog()[kViewerText]; }
    static std::string Shown() { return static_cast<const char*>(Box().dp); }
    static std::string Title() { return static_cast<const char*>(TextViewerDialog()[kViewerTitle].dp); }
    static void ExpectAlert(const char* l1, const char* l2, const std::string& l3) {
        const auto& asked = test::Prompts().asked;
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].line1, l1);
        EXPECT_EQ(asked[0].line2, l2);
        EXPECT_EQ(asked[0].line3, l3);
        EXPECT_EQ(asked[0].button1, "Continue");
        EXPECT_EQ(asked[0].button2, "");
    }
};

TEST_F(TextViewerTest, HelpFilesAreLookedUpInTheTxtDirectoryFirst) {
    struct Case {
        std::vector<const char*> files;
        const char* expected;
    };
    const Case cases[] = {
        {{"txt/readme.txt", "readme.txt"}, "txt/readme.txt"},
        {{"readme.txt"}, "readme.txt"},
        {{}, "readme.txt"},                                      // named in the alert
        {{"TXT/README.TXT", "readme.txt"}, "TXT/README.TXT"},    // any letter case
        {{"txt/README.TXT", "txt/readme.txt"}, "txt/readme.txt"},  // the exact name wins
        {{"txt/ReadMe.Txt", "txt/README.TXT"}, "txt/README.TXT"},  // else byte order
        {{"txt/whatsnew.txt", "Readme.txt"}, "Readme.txt"},
        {{"txt/readme.txt/inside", "readme.txt"}, "readme.txt"},  // a directory is no file
        {{"txt"}, "readme.txt"},                                  // nor is txt a directory here
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        for (const char* f : k.files) test::WriteFile(f, "text");
        EXPECT_EQ(HelpFilePath(kReadmeFile), k.expected);
    }
}

TEST_F(TextViewerTest, TheWholeFileIsShownWithItsLineEnds) {
    const std::string text = "First line\r\nSecond line\n\nThird\rline\ttab\xe9\n";
    test::WriteFile("txt/readme.txt", text);
    Box().d2 = 17;  // scrolled down by an earlier view
    ASSERT_TRUE(LoadTextFile("Readme Text File", "txt/readme.txt"));
    EXPECT_EQ(Shown(), text);
    EXPECT_EQ(Title(), "Readme Text File");
    EXPECT_EQ(Box().d2, 0);
    EXPECT_TRUE(test::Prompts().asked.empty());

    // The next file replaces the text and the title.
    test::WriteFile("whatsnew.txt", "News");
    ASSERT_TRUE(LoadTextFile("What's New Text File", "whatsnew.txt"));
    EXPECT_EQ(Shown(), "News");
    EXPECT_EQ(Title(), "What's New Text File");
}

TEST_F(TextViewerTest, AnEmptyFileGivesAnEmptyTextBox) {
    test::WriteFile("readme.txt", "");
    ASSERT_TRUE(LoadTextFile("Readme Text File", "readme.txt"));
    EXPECT_EQ(Shown(), "");
}

TEST_F(TextViewerTest, ALongTitleIsCut) {
    test::WriteFile("readme.txt", "x");
    const std::string title(60, 'T');
    ASSERT_TRUE(LoadTextFile(title.c_str(), "readme.txt"));
    EXPECT_EQ(Title(), std::string(kMaxViewerTitle, 'T'));
}

TEST_F(TextViewerTest, AMissingFileIsNamed) {
    EXPECT_FALSE(LoadTextFile("Readme Text File", "readme.txt"));
    ExpectAlert("Could not find file:", "readme.txt", "");
}

TEST_F(TextViewerTest, AFileTooLargeToLoadIsRefused) {
    test::WriteFile("readme.txt", "0123456789A");
    EXPECT_FALSE(LoadTextFile("Readme Text File", "readme.txt", 10));
    ExpectAlert("Memory allocation error!", "Could not load file:", "readme.txt");
    EXPECT_EQ(Shown(), "");

    // A sparse file larger than any help text: refused before any allocation.
    test::Prompts().Reset();
    test::WriteFile("huge.txt", "");
    fs::resize_file("huge.txt", static_cast<uintmax_t>(kMaxTextFileSize) + 1);
    EXPECT_FALSE(LoadTextFile("Readme Text File", "huge.txt"));
    ExpectAlert("Memory allocation error!", "Could not load file:", "huge.txt");
}

TEST_F(TextViewerTest, AFileThatCannotBeOpenedIsReported) {
    // A socket exists as a file but cannot be opened, whoever runs the test.
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "readme.txt");
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(LoadTextFile("Readme Text File", "readme.txt"));
    close(s);
    ExpectAlert("File access error!", "Could not load file:", "readme.txt");
    EXPECT_EQ(Shown(), "");
}

TEST_F(TextViewerTest, TheAboutBoxNamesTheProgramItsDateAndAuthors) {
    EXPECT_EQ(AboutTitleLine(), "Duzuva v1.1.2 [24 Mar 1999] by");
    ShowAbout();
    const auto& asked = test::Prompts().asked;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].line1, "Duzuva v1.1.2 [24 Mar 1999] by");
    EXPECT_FALSE(asked[0].line2.empty());
    EXPECT_FALSE(asked[0].line3.empty());
    EXPECT_EQ(asked[0].button1, "Okay");
    EXPECT_EQ(asked[0].button2, "");
}

}  // namespace
