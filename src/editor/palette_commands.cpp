// The Edit menu's palette commands.
#include <allegro.h>

#include "editor/commands.h"
#include "editor/palette_editor.h"
#include "drivers/palette_save.h"

int AddPaletteCommand() { return AddPalette(); }
int EditPaletteCommand() { return EditPalette(); }
