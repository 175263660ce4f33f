/*
 * Sleeps for kIdleRestMs on MSG_IDLE; other messages just get D_O_K.
 */
#include "widgets/idle.h"

void RestWhenIdle() { rest(kIdleRestMs); }

int YieldProc(int msg, DIALOG*, int) {
    if (msg == MSG_IDLE) RestWhenIdle();
    return D_O_K;
}
