// Dropping the current game and opening another one, with the offer to
// recover the unsaved changes a recovery journal kept.
#pragma once

#include <string>

#include "drivers/driver_file.h"

void UnloadGame();
// Opens the game of the driver file `path`. When the game has a recovery
// journal the user is asked first to recover, discard or keep it;
// `cancelled` (when given) tells that they chose to keep it and leave the
// game closed. False when no game was opened; `failure` (when given) then
// tells whether the driver file or its ROM files failed.
bool OpenGame(const std::string& path, bool* cancelled = nullptr, LoadFailure* failure = nullptr);
// Opens the game `name` names (the command line's), finding its driver file;
// says so when there is none.
void LoadGameByName(const std::string& name);
// Reads the current game's driver and ROM files again, dropping every
// change not saved and its recovery journal.
void ReopenGame();
// The journal of the game being edited when the editor leaves it: kept,
// durable, while there are unsaved changes, removed when there are none.
void LeaveGameJournal();
