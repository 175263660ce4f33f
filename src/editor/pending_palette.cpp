// Placeholders until these commands are built; they do nothing.
#include <allegro.h>

#include "editor/commands.h"

int AddPaletteCommand() { return D_O_K; }
int EditPaletteCommand() { return D_O_K; }
