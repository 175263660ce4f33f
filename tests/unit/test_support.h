// Shared helpers of the unit tests: a headless Allegro, a temporary working
// directory per test, a scripted prompt responder and a memory screen.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "model/preferences.h"
#include "model/prompts.h"

namespace test {

// One question the program asked.
struct Prompt {
    std::string line1, line2, line3, button1, button2;
    bool isFileSelect = false;
    std::string button3;  // of a three-button alert
};

// Records every alert and file selection and answers from a queue
// (first button, or cancel for the file selector, when the queue is empty).
class ScriptedPrompts : public PromptResponder {
public:
    int Alert(const std::string& l1, const std::string& l2, const std::string& l3,
              const std::string& b1, const std::string& b2) override;
    int Alert3(const std::string& l1, const std::string& l2, const std::string& l3, const std::string& b1,
               const std::string& b2, const std::string& b3, int c1, int c2, int c3) override;
    bool SelectFile(const std::string& message, std::string& path,
                    const std::string& extensions) override;

    void Reset();
    std::deque<int> alertAnswers;           // 1 or 2 (or 3)
    std::deque<std::string> fileAnswers;    // "" cancels
    std::vector<Prompt> asked;
    // The texts the patch commands showed in their problem box: title, text.
    std::vector<std::pair<std::string, std::string>> texts;
    // The second lines of the error boxes ("Error" / message / "Continue").
    std::vector<std::string> Errors() const;
};

// The responder installed for every test; reset before each test.
ScriptedPrompts& Prompts();

// Makes a fresh temporary directory the current one for the test's life.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dir_;
    std::filesystem::path oldCwd_;
};

// A temporary directory that holds the drivers/ folder and the games' ROM
// folders: the preferences are the defaults with the directory itself as the
// ROM path while the test runs, and the game is unloaded afterwards (with the
// edit sprite, since no bitmap may outlive the library, which shuts down
// before globals die). The preferences of before are put back.
class GameDirTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
private:
    PreferencesRecord savedPreferences_;
};

void WriteFile(const std::filesystem::path& path, const std::string& content);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::string ReadFile(const std::filesystem::path& path);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

// drivers/tiny.ini, a game described as "Tiny": one layout of four 8x8
// sprites of one plane over tiny/gfx1.bin, 32 bytes of 0x5A.
void WriteTinyGame();

// A W x H 8-bit memory bitmap that is both `screen` and the GUI screen while
// it lives; both are put back afterwards.
class MemoryScreen {
public:
    explicit MemoryScreen(int w = 320, int h = 240);
    ~MemoryScreen();
    BITMAP* bmp() const { return bmp_; }
    MemoryScreen(const MemoryScreen&) = delete;
    MemoryScreen& operator=(const MemoryScreen&) = delete;
private:
    BITMAP* bmp_;
    BITMAP* oldScreen_;
};

// Writes a bitmap as a PNG-viewable PCX for a person to look at (under
// $DUZUVA_TEST_OUTPUT, or nowhere when it is unset).
void SaveForInspection(BITMAP* bmp, const std::string& name);

// Allegro's text format (U_ASCII or U_UTF8) for the life of a test.
class TextFormat {
public:
    explicit TextFormat(int format) : old_(get_uformat()) { set_uformat(format); }
    ~TextFormat() { set_uformat(old_); }
    TextFormat(const TextFormat&) = delete;
    TextFormat& operator=(const TextFormat&) = delete;

private:
    int old_;
};

}  // namespace test
