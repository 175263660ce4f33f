// The program told to end from outside (a signal, the close button): every
// dialog's idle turn closes it, as Escape would, and the first status asked
// for is the one the program returns.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/end_request.h"
#include "model/game_model.h"
#include "widgets/idle.h"
#include "widgets/widgets.h"

namespace {

struct EndRequestTest : ::testing::Test {
    void TearDown() override { ClearEndRequest(); }
};

TEST_F(EndRequestTest, EveryIdleDialogClosesOnceTheEndIsAsked) {
    DIALOG yield = YieldObject();
    DIALOG frame{ShadowBoxProc, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    EXPECT_EQ(object_message(&yield, MSG_IDLE, 0), D_O_K);
    EXPECT_EQ(object_message(&frame, MSG_IDLE, 0), D_O_K);
    EXPECT_FALSE(EndRequested());
    EXPECT_EQ(EndStatus(), 0);
    RequestEnd(143);
    RequestEnd(0);  // the close button after SIGTERM: the signal's status stays
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(EndStatus(), 143);
    EXPECT_EQ(object_message(&yield, MSG_IDLE, 0), D_CLOSE);
    EXPECT_EQ(object_message(&frame, MSG_IDLE, 0), D_CLOSE);
}

// A bitmap still held when the library has shut down (by a global that dies
// after it) is left alone instead of crashing the end of the program.
TEST_F(EndRequestTest, ABitmapReleasedAfterTheLibraryClosedIsNoCrash) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        BitmapPtr held(create_bitmap_ex(8, 16, 16));
        allegro_exit();
        held.reset();
        _exit(held ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
