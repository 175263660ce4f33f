// The "Arrange" dialog: base sprite, columns, rows, the two code lists, the
// presets, the name and the game's kept arrangements, with the composed
// result shown live; "Edit" opens the arrangement in the arrangement editor.
#pragma once

#include <string>

#include "rom/arrangement.h"

// The texts of the dialog's fields.
struct ArrangeFields {
    std::string name, base, columns, rows, colcodes, rowcodes;
};
ArrangeFields FieldsOf(const Arrangement& a);
// The arrangement the fields give for bank `bank`: numbers as the layout
// explorer's lists read them (arithmetic, STEPn), an empty code list taking
// the default codes. False with `why` for the first field that is wrong.
bool ArrangementFromFields(const ArrangeFields& f, int bank, Arrangement& a, std::string& why);

// The dialog on `start` (of the current bank), then the editor on what it
// gives. Returns D_REDRAW.
int RunArrangeDialog(const Arrangement& start);

// "&Arrange..." of the Sprite menu and its key: the dialog on the last
// arrangement of the current bank, or on the selected sprite.
int ArrangeCommand();
// Shift+drag or Shift+click of two corners in the bank view: the dialog on
// the rectangle from sprite `first` to `last`, the view's order.
int ArrangeRectangle(int first, int last, int perRow);
