// Leaving the editor: asked only with a game loaded, and only the second
// button leaves.
#include <allegro.h>
#include <gtest/gtest.h>

#include "model/game_model.h"
#include "help/exit_command.h"
#include "test_support.h"

namespace {

// Each test calls ExitCommand directly and checks the dialog code it returns and the prompts that
// test::Prompts() recorded. Whether a question appears depends on the GameDriver global, so
// TearDown puts back a fresh record and a GameLoaded set here cannot reach a later test.
class ExitCommandTest : public test::TempDirTest {
protected:
    void TearDown() override {
        GameDriver = GameDriverRecord{};
        test::TempDirTest::TearDown();
    }
};

TEST_F(ExitCommandTest, WithoutAGameItLeavesAtOnce) {
    EXPECT_EQ(ExitCommand(), D_CLOSE);
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(ExitCommandTest, WithAGameCancelStaysAndExitLeaves) {
    GameDriver.GameLoaded = true;
    struct Case {
        int answer;
        int result;
    };
    // Answer 1 is the first button and 2 the second. The Reset in each round keeps the asked count
    // at one.
    for (const Case& k : {Case{1, D_O_K}, Case{2, D_CLOSE}}) {
        SCOPED_TRACE(k.answer);
        test::Prompts().Reset();
        test::Prompts().alertAnswers.push_back(k.answer);
        EXPECT_EQ(ExitCommand(), k.result);
        const auto& asked = test::Prompts().asked;
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].line1, "Are you sure you want");
        EXPECT_EQ(asked[0].line2, "to exit and abandon any");
        EXPECT_EQ(asked[0].line3, "changes you've made?");
        EXPECT_EQ(asked[0].button1, "&Cancel");
        EXPECT_EQ(asked[0].button2, "E&xit");
    }
}

}  // namespace
