// The Edit menu's palette commands.
#include <allegro.h>

#include "editor/commands.h"
#include "palette/palette_editor.h"
#include "palette/palette_save.h"

int AddPaletteCommand() { return AddPalette(); }
int EditPaletteCommand() { return EditPalette(); }
