// Placeholder until the main screen lands.
#include "editor/main_screen.h"
char StartupGame[kMaxStartupGame + 2] = "";
bool StartupPending = true;
DIALOG* MainDialog() { return nullptr; }
void SelectBank(int) {}
int NextBank() { return D_O_K; }
int PreviousBank() { return D_O_K; }
void FetchSprite(int, BITMAP*, GfxBank*) {}
void StoreSprite(int, BITMAP*, GfxBank*) {}
int EditCommand() { return D_O_K; }
int BackCommand() { return D_O_K; }
int RowForward() { return D_O_K; }
int RowBack() { return D_O_K; }
int FirstRow() { return D_O_K; }
