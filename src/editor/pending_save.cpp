// Placeholders until these commands are built; they do nothing.
#include <allegro.h>

#include "editor/commands.h"

int GeneratePatchCommand() { return D_O_K; }
int ApplyPatchCommand() { return D_O_K; }
