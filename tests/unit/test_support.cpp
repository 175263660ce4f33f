/*
 * Gives the tests scripted answers to prompts, a temporary working directory, small file helpers
 * and a screen in memory. A test queues answers in the shared Prompts() object, the code under
 * test takes them in order, and the test then reads from asked what it was asked. TempDirTest
 * clears that object and enters a new directory, and GameDirTest adds default preferences on top.
 * Paths given to the file helpers may be relative, and then land in that directory.
 */
#include "test_support.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "editor/open_game.h"
#include "model/editor_state.h"

namespace test {

int ScriptedPrompts::Alert(const std::string& l1, const std::string& l2, const std::string& l3,
                           const std::string& b1, const std::string& b2) {
    // The question is recorded before an answer is looked for, so unanswered ones show up as well.
    // With only 2 queued, the first call returns 2 and the next falls back to 1, the first button.
    asked.push_back({l1, l2, l3, b1, b2, false, ""});
    if (alertAnswers.empty()) return 1;
    int answer = alertAnswers.front();
    alertAnswers.pop_front();
    return answer;
}

int ScriptedPrompts::Alert3(const std::string& l1, const std::string& l2, const std::string& l3,
                            const std::string& b1, const std::string& b2, const std::string& b3, int, int,
                            int) {
    const int answer = Alert(l1, l2, l3, b1, b2);
    // Alert has just added its record at the end, so back() is the right one to complete with the
    // third button.
    asked.back().button3 = b3;
    return answer;
}

bool ScriptedPrompts::SelectFile(const std::string& message, std::string& path,
                                 const std::string& extensions) {
    // The path is recorded as it came in, before an answer can overwrite it.
    asked.push_back({message, path, extensions, "", "", true, ""});
    if (fileAnswers.empty()) return false;
    std::string answer = fileAnswers.front();
    fileAnswers.pop_front();
    // An empty answer plays a cancelled dialog: it is used up, but path keeps its value. An empty
    // queue also counts as cancelled.
    if (answer.empty()) return false;
    path = answer;
    return true;
}

void ScriptedPrompts::Reset() {
    alertAnswers.clear();
    fileAnswers.clear();
    asked.clear();
    texts.clear();
}

std::vector<std::string> ScriptedPrompts::Errors() const {
    std::vector<std::string> out;
    for (const auto& p : asked)
        if (!p.isFileSelect && p.line1 == "Error" && p.button1 == "Continue") out.push_back(p.line2);
    return out;
}

ScriptedPrompts& Prompts() {
    // Built on first use and kept for the whole run, so answers left by one test would reach the
    // next without a Reset.
    static ScriptedPrompts prompts;
    return prompts;
}

void TempDirTest::SetUp() {
    oldCwd_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "duzuva-test-XXXXXX").string();
    // mkdtemp replaces the six X in place with a unique ending, so it needs the writable buffer
    // and tmpl holds the real name afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
    Prompts().Reset();
}

void TempDirTest::TearDown() {
    // The test has to leave the directory before it is deleted. The error_code form keeps a failed
    // removal from throwing.
    std::filesystem::current_path(oldCwd_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void GameDirTest::SetUp() {
    TempDirTest::SetUp();
    savedPreferences_ = Preferences;
    // Starting from defaults keeps a test independent of earlier changes. ROMPath "." makes the
    // temporary directory the place for ROMs.
    Preferences = PreferencesRecord{};
    Preferences.ROMPath = ".";
}

void GameDirTest::TearDown() {
    // The game and the edited sprite are dropped while the test's preferences and files are still
    // in place, then SetUp is undone in reverse order.
    UnloadGame();
    EditorState.EditSprite.reset();
    Preferences = savedPreferences_;
    TempDirTest::TearDown();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    // A bare file name has an empty parent path, and there is no directory to create for it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields an empty string, the same as an empty file.
    s << in.rdbuf();
    return s.str();
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteTinyGame() {
    WriteFile("drivers/tiny.ini",
              "[General]\nDescription = Tiny\n[Layout]\nGfxDecodes = 1\n"
              "[Decode1]\nwidth = 8\nheight = 8\ntotal = 4\nplanes = 1\nstart = 0\n"
              "charincrement = 64\nplaneoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\n"
              "yoffsets = 0 8 16 24 32 40 48 56\n[GraphicsRoms]\nRom1 = 0 32 gfx1.bin\n");
    // One 8 by 8 tile with one plane takes 64 bits, or 8 bytes, so the four tiles need exactly the
    // 32 bytes that Rom1 declares.
    WriteBytes("tiny/gfx1.bin", std::vector<uint8_t>(32, 0x5A));
}

// oldScreen_ takes the global screen before the body replaces it. The bitmap is cleared because
// Allegro does not initialise new ones, and gui_set_screen sends dialog drawing to it as well.
MemoryScreen::MemoryScreen(int w, int h) : bmp_(create_bitmap_ex(8, w, h)), oldScreen_(screen) {
    clear_to_color(bmp_, 0);
    screen = bmp_;
    gui_set_screen(bmp_);
}

MemoryScreen::~MemoryScreen() {
    // Both globals are turned away from the bitmap before it is destroyed, so neither is left
    // pointing at freed memory.
    screen = oldScreen_;
    gui_set_screen(nullptr);
    destroy_bitmap(bmp_);
}

void SaveForInspection(BITMAP* bmp, const std::string& name) {
    const char* dir = std::getenv("DUZUVA_TEST_OUTPUT");
    // Without the environment variable, or with an empty one, nothing is written, so normal runs
    // leave no images behind.
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    PALETTE pal;
    get_palette(pal);
    std::string path = (std::filesystem::path(dir) / (name + ".pcx")).string();
    save_pcx(path.c_str(), bmp, pal);
}

}  // namespace test
