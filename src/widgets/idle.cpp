/*
 * Answers idle messages by resting or closing the dialog.
 */
#include "widgets/idle.h"

#include "model/end_request.h"

void RestWhenIdle() { rest(kIdleRestMs); }

int IdleTurn() {
    // Tested first, so closing skips the rest.
    if (EndRequested()) return D_CLOSE;
    RestWhenIdle();
    return D_O_K;
}

int YieldProc(int msg, DIALOG*, int) {
    if (msg == MSG_IDLE) return IdleTurn();
    return D_O_K;
}
