/*
 * Keeps the requested exit status in one atomic, where -1 means that no end was asked for.
 */
#include "model/end_request.h"

#include <atomic>

namespace {
// Lock-free, so a signal handler may set it.
std::atomic<int> g_status{-1};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

void RequestEnd(int status) {
    int none = -1;
    // The swap succeeds only from -1, so later calls change nothing; a negative status becomes 0
    // to count as a request.
    g_status.compare_exchange_strong(none, status < 0 ? 0 : status);
}

bool EndRequested() { return g_status.load() >= 0; }

int EndStatus() {
    const int status = g_status.load();
    return status < 0 ? 0 : status;
}

void ClearEndRequest() { g_status.store(-1); }
