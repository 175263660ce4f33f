// The command line and the fixed texts of the shell.
#include <allegro.h>

#include <string>
#include <vector>

#include "editor/main_screen.h"
#include "model/preferences.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "test_support.h"

namespace {

// Builds an argv as main receives it: program name first, null pointer last. The pointers lead
// into the caller's strings, so args must outlive the result and stay unchanged while it is used.
std::vector<char*> Argv(std::vector<std::string>& args) {
    // The name goes in before any pointer is taken, since inserting moves the strings.
    args.insert(args.begin(), "duzuva");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Takes its own copy of the arguments because Argv adds the program name to it. The size is read
// after that call, so {"mygame"} is passed with a count of 2.
CommandLine Parse(std::vector<std::string> args) {
    std::vector<char*> argv = Argv(args);
    return ParseArguments(static_cast<int>(args.size()), argv.data());
}

// Options match exactly: a capital, a trailing blank or a lone dash leads to the usage text. So
// does a second argument, even when each one is valid alone. One argument without a leading dash
// is taken as the game, path and extension included.
TEST(CommandLine, ChoosesTheRunFromTheTable) {
    struct Case {
        std::vector<std::string> args;
        RunKind kind;
        const char* game;
    } cases[] = {
        {{}, RunKind::Editor, ""},
        {{"mygame"}, RunKind::Editor, "mygame"},
        {{"drivers\\mygame.ini"}, RunKind::Editor, "drivers\\mygame.ini"},
        {{"a", "b"}, RunKind::Usage, ""},
        {{"-list", "-list"}, RunKind::Usage, ""},
        {{"-v"}, RunKind::Version, ""},
        {{"--version"}, RunKind::Version, ""},
        {{"-help"}, RunKind::Usage, ""},
        {{"-h"}, RunKind::Usage, ""},
        {{"-?"}, RunKind::Usage, ""},
        {{"-x"}, RunKind::Usage, ""},
        {{"-"}, RunKind::Usage, ""},
        {{"-LIST"}, RunKind::Usage, ""},
        {{"-list "}, RunKind::Usage, ""},
        {{"-list"}, RunKind::List, ""},
        {{"-listfull"}, RunKind::ListFull, ""},
        {{"-listhtml"}, RunKind::ListHtml, ""},
        {{"-listroms"}, RunKind::ListRoms, ""},
    };
    for (const Case& c : cases) {
        // The brackets make blanks visible in a failure message, as in [-list ].
        std::string joined;
        for (const auto& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.game, c.game);
    }
}

TEST(CommandLine, LongGameNamesAreCutTo126Characters) {
    std::string name(200, 'g');
    // Index 125 is the last character kept; marking it shows a cut that is one character short.
    name[125] = 'x';
    EXPECT_EQ(Parse({name}).game, name.substr(0, 126));
    // The named form puts the game where the start-up loader finds it.
    std::vector<std::string> args = {name};
    std::vector<char*> argv = Argv(args);
    EXPECT_EQ(ParseCommandLine(2, argv.data()), RunKind::Editor);
    EXPECT_EQ(std::string(StartupGame), name.substr(0, 126));
    // StartupGame is global, so it is emptied again for the tests that follow.
    StartupGame[0] = '\0';
}

TEST(Texts, UsageIsExact) {
    EXPECT_EQ(UsageText(),
              "\nUsage:\n"
              "    DUZUVA.EXE [ game | -help | -v ]\n"
              "\t game     \tload the specified game\n"
              "\t -help    \tdisplay this information\n"
              "\t -v       \tdisplay version information\n"
              "\n"
              "    DUZUVA.EXE [ -list | -listhtml | -listfull | -listroms ]\n"
              "\t -list    \tlist all of the available drivers\n"
              "\t -listhtml\tlist all of the available drivers in html format\n"
              "\t -listfull\tlist all of the drivers with extra info\n"
              "\t -listroms\tlist all of the drivers' required roms\n");
}

TEST(Texts, CreditsHaveTheirFixedLines) {
    std::string c = CreditsText();
    // Searching backwards from position 0 can match at the start alone, so this checks the prefix.
    EXPECT_EQ(c.rfind("Duzuva v1.1.2  (24 Mar 1999)\n\n", 0), 0u);
    // The fixed pieces around the names; each is looked up on its own, so their order is not
    // checked.
    const char* lines[] = {
        "\nWritten by:\n\t",
        "\n\nSpecial thanks to:\n\t",
        "\tAll of those who wrote the original games.\n\n\t\t\t   THANKS!\n\n"
        "Need help?  Have suggestions?  Want the latest version?  Want\n"
        "to ask us something?  Go to the message board, and homepage at:\n\n\t",
    };
    for (const char* line : lines) EXPECT_NE(c.find(line), std::string::npos) << line;
    EXPECT_EQ(c.substr(c.size() - 2), "\n\n");
}

TEST(Texts, VersionNamesTheLibrariesAndTheBuild) {
    std::string v = VersionText();
    // The comparison stops after "Built: ", so the build stamp that follows may vary.
    EXPECT_EQ(v.rfind("\nDuzuva v1.1.2  (24 Mar 1999)\n\tBuilt: ", 0), 0u);
    // The expected version and date come from the Allegro header, so the test follows the library
    // it is compiled against.
    EXPECT_NE(v.find(std::string("\t       Allegro v") + ALLEGRO_VERSION_STR + " (" + ALLEGRO_DATE_STR + ")\n"),
              std::string::npos);
    EXPECT_NE(v.find(" using:\n"), std::string::npos);
}

// Components run from 0 to 63, the range of an Allegro palette. The colours are read back through
// get_palette, so the test sees what SetGuiColors made current and not a table of its own.
TEST(InterfacePalette, FixedEntriesHoldTheirColours) {
    SetGuiColors();
    struct Entry {
        int index, r, g, b;
    } entries[] = {
        {0, 0, 0, 0},       {1, 8, 8, 8},      {2, 32, 32, 32},  {3, 48, 48, 48},  {4, 63, 63, 63},
        {5, 23, 23, 23},    {6, 32, 48, 32},   {7, 55, 55, 55},  {8, 32, 32, 32},  {9, 0, 0, 0},
        {10, 56, 16, 16},   {11, 56, 56, 48},  {12, 63, 63, 30}, {13, 30, 30, 63}, {14, 40, 0, 0},
        {15, 0, 40, 0},     {16, 0, 0, 40},
    };
    PALETTE pal;
    get_palette(pal);
    for (const Entry& e : entries) {
        EXPECT_EQ(pal[e.index].r, e.r) << e.index;
        EXPECT_EQ(pal[e.index].g, e.g) << e.index;
        EXPECT_EQ(pal[e.index].b, e.b) << e.index;
    }
    // Entries from 17 up keep the desktop palette.
    EXPECT_EQ(pal[40].r, desktop_palette[40].r);
    // Entries 40 and 255 stand as samples for the whole upper range.
    EXPECT_EQ(pal[255].b, desktop_palette[255].b);
}

}  // namespace

namespace {

// Without a system driver no mode can be set: the fall-backs are all that
// remain to see. Too small a width or height is reported and replaced; a
// size that cannot be set is replaced without a word.
TEST(ScreenMode, TooSmallOrUnavailableSizesFallBackTo320x240) {
    struct Case {
        int w, h;
        // True when either side is below its minimum: 319x240 and 320x239 each miss by one pixel.
        // 800x600 is large enough, so its replacement is silent.
        bool warned;
    } cases[] = {
        {200, 100, true}, {319, 240, true}, {320, 239, true}, {-5, 600, true}, {800, 600, false}, {320, 240, false},
    };
    // SetScreenMode writes the fall-back size into the global Preferences, so the whole record is
    // saved here and put back after the loop.
    const PreferencesRecord saved = Preferences;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Preferences.H_Res = c.w;
        Preferences.V_Res = c.h;
        // Output is captured afresh for each case, so a warning cannot count for the next one.
        testing::internal::CaptureStdout();
        EXPECT_EQ(SetScreenMode(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  c.warned ? "Video resolution must be at least 320x240!\n" : "");
        EXPECT_EQ(Preferences.H_Res, 320);
        EXPECT_EQ(Preferences.V_Res, 240);
    }
    Preferences = saved;
}

}  // namespace
