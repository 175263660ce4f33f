// The main screen's picture, source and snapshot commands: the menu items,
// F9, F10 and the key with the scan code of P.
#include "editor/commands.h"
#include "export/picture_dialogs.h"
#include "export/snapshot.h"

int SaveCSourceCommand() { return SaveCSource(); }
int SaveBankPcxCommand() { return SaveBankPcx(); }
int LoadFromPcxCommand() { return LoadFromPcx(); }
void SnapshotCommand() { TakeScreenSnapshot(); }
