// Leaving the editor: the File menu's "E&xit".
#pragma once

// Asks when a game is loaded; fades the screen and returns D_CLOSE to leave,
// D_O_K to stay.
int ExitCommand();
