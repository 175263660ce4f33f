/*
 * Shows that the test program builds, starts and runs a test.
 */
#include "test_support.h"
TEST(Smoke, Runs) { SUCCEED(); }
