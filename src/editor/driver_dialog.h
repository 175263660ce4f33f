// Choosing a driver: the dialog "Select a Driver..." with the catalogue of
// driver files in a list, type-ahead by first letter, and a panel that tells
// where the selected driver lies and what it holds.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

#include "drivers/catalogue.h"

// The path of the driver chosen in the dialog, empty when nothing was chosen.
extern std::string ChosenDriverPath;

enum DriverDialogObject {
    kDriverFrame = 0,
    kDriverTitle = 1,
    kDriverOk = 2,
    kDriverCancel = 3,
    kDriverList = 4,
    kDriverObjectCount = 5
};

// The dialog array (kDriverObjectCount objects and the end marker).
DIALOG* DriverDialog();

// Runs the dialog; afterwards ChosenDriverPath holds the choice. Without a
// "drivers" or "expdriv" directory only an alert is shown.
void SelectDriver();

// What runs the dialog: do_dialog, unless a test puts in its own (nullptr
// restores do_dialog).
using DriverDialogRunner = int (*)(DIALOG* dialog, int focus);
void SetDriverDialogRunner(DriverDialogRunner runner);

// The list's dialog procedure: builds the catalogue at the start and frees it
// at the end, searches by first letter, and draws the info panel.
int DriverListProc(int msg, DIALOG* d, int c);
// The list getter: a description, or the count for a negative index.
char* DriverListGetter(int index, int* count);

// The two buttons' callbacks.
int ChooseDriver(DIALOG* button);
int CancelDriver(DIALOG* button);

// The row that typing `ch` (a letter or digit, any case) selects when row
// `selected` is selected: the next row when it and the selected one both
// begin with the letter, else the first row from the top that does; -1 when
// no description begins with it.
int TypeAheadRow(const std::vector<CatalogueEntry>& entries, int selected, int ch);

// The list's top row after row `row` was selected with `top` shown first, in
// a list of `count` entries that shows `rows` rows.
int TopRowFor(int row, int top, int count, int rows);

// The five lines of the info panel about one entry.
struct DriverInfoTexts {
    std::string directory;  // "DRIVERS", "EXPDRIV", "--------" or the subdirectory
    std::string name;       // the file name with its extension
    std::string banks;      // "1 bank   ", "3 banks  "
    std::string depths;     // " 2 4 8 16 32" with blanks for the depths not used
    std::string palettes;   // "1 palette  ", "2 palettes "
};
DriverInfoTexts DriverInfoFor(const CatalogueEntry& entry);

// Draws the info panel to the right of the list object `list`.
void DrawDriverInfo(BITMAP* bmp, const DIALOG* list);
