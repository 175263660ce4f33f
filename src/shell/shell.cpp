#include "shell/shell.h"
int RunDuzuva(int, char**) { return 0; }
