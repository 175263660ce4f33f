/*
 * Passes the command line to RunDuzuva and returns its result.
 */
#include "shell/shell.h"

int main(int argc, char** argv) { return RunDuzuva(argc, argv); }
