// A game opened as the editor opens it, with its stores journaled as the
// editor journals them, and a sprite edited as Edit, a paint and Back do.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include "editor/open_game.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "rom/bank_sprites.h"
#include "rom/image_edits.h"
#include "rom/recovery_journal.h"
#include "test_support.h"

namespace test {

class JournaledGameTest : public GameDirTest {
protected:
    void OpenJournaled(const char* driver) {
        JournalEdits(true);
        ASSERT_TRUE(OpenGame(driver));
        Prompts().Reset();
    }
    void TearDown() override {
        UnloadGame();
        JournalEdits(false);
        CloseJournal();
        GameDirTest::TearDown();
    }
    // Sprite n of bank 0 gets pixel (x, y) of colour number c.
    static void Paint(int n, int x, int y, int c) {
        FetchSprite(GameDriver, 0, n, EditorState.EditSprite.get());
        putpixel(EditorState.EditSprite.get(), x, y, kColorBase + c);
        StoreSprite(GameDriver, 0, n, EditorState.EditSprite.get());
    }
};

}  // namespace test
