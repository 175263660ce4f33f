// The program's start-up, command line and shut-down.
#pragma once

int RunDuzuva(int argc, char** argv);
