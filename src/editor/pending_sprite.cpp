// Placeholders until these commands are built; they do nothing.
#include <allegro.h>

#include "editor/commands.h"

int CopySpriteCommand() { return D_O_K; }
int PasteSpriteCommand() { return D_O_K; }
