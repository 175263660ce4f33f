// Runs the unit tests on a headless Allegro: no screen, no keyboard, no
// mouse; memory bitmaps, configuration files and PCX work.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "drivers/driver_file.h"
#include "editor/patch_commands.h"
#include "model/editor_state.h"
#include "test_support.h"
#include "undo/history.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    SetPromptResponder(&test::Prompts());
    SetProblemViewer([](const std::string& title, const std::string& text) {
        test::Prompts().texts.emplace_back(title, text);
    });
    int result = RUN_ALL_TESTS();
    // Bitmaps must go before the library shuts down at exit.
    EditorState.EditSprite.reset();
    ClearUndoHistory();
    ResetGame();
    return result;
}
