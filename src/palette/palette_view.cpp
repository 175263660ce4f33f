// Placeholder until the palette view lands.
#include "palette/palette_view.h"
PaletteViewRecord PaletteView;
void ResetPaletteView() {}
void FreePaletteView() {}
void PaletteForBank() {}
int NextPalette() { return 0; }
int PreviousPalette() { return 0; }
