// Placeholders until these commands are built; they do nothing.
#include <allegro.h>

#include "editor/commands.h"

int ChangeGameCommand() { return D_O_K; }
int RevertCommand() { return D_O_K; }
int PreferencesCommand() { return D_O_K; }
int ReadmeCommand() { return D_O_K; }
int WhatsNewCommand() { return D_O_K; }
int AboutCommand() { return D_O_K; }
