// Placeholders until these commands are built; they do nothing.
#include <allegro.h>

#include "editor/commands.h"

int SaveCSourceCommand() { return D_O_K; }
int SaveBankPcxCommand() { return D_O_K; }
int LoadFromPcxCommand() { return D_O_K; }
void SnapshotCommand() {}
