// Runs the unit tests on a headless Allegro: no screen, no keyboard, no
// mouse; memory bitmaps, configuration files and PCX work.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "test_support.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    SetPromptResponder(&test::Prompts());
    return RUN_ALL_TESTS();
}
