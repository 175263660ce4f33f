// The swatch widget: the colours of the palette view as a 4 x 4 grid of
// cells; a click hands the clicked screen colour index to a callback.
#pragma once

#include <allegro.h>

// Called on a click with the widget's entry, the clicked screen colour index
// and the mouse-button state; its result goes back to the dialog.
using SwatchCallback = int (*)(DIALOG* d, int color, int buttons);

// Dialog entry: dp = &PaletteView, dp2 = SwatchCallback; d1 = mouse-over flag.
int PaletteSwatches(int msg, DIALOG* d, int c);

// The palette entry (0 up) shown by cell (column, row) for `count` colours.
int SwatchEntry(int count, int column, int row);

// The cell under the point (mx, my) relative to the widget's inner area of a
// w x h widget; false for the two outermost pixel rows and columns at the
// top and left, which pick nothing.
bool SwatchCellAt(int w, int h, int mx, int my, int& column, int& row);

// The main screen's callback: the right button sets RightColor, any other
// LeftColor. Returns D_O_K.
int MainSwatchClicked(DIALOG* d, int color, int buttons);
