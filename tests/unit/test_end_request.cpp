// The program told to end from outside (a signal, the close button): every
// dialog's idle turn closes it, as Escape would, and the first status asked
// for is the one the program returns.
#include <allegro.h>
#include <gtest/gtest.h>

#include "model/end_request.h"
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

}  // namespace
