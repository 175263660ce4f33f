// The arrangement commands of duzuva-batch: the game's arrangements listed,
// one of them written as a picture, and one brought back from a picture into
// the ROM files.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/game_model.h"

// "arrangements", "export-arrangement" and "import-arrangement" (their
// operands are in the batch program's table), and their lines of --help.
bool IsArrangementCommand(const std::string& command);
std::string ArrangementCommandsHelp();

// Runs an arrangement command on operands of the right count (GAME first).
// `loadGame` loads GAME into `game`, the run's own record, telling `err` why
// not. Returns the exit status.
int RunArrangementCommand(const std::string& command, const std::vector<std::string>& operands,
                          GameDriverRecord& game, const std::function<bool()>& loadGame, std::ostream& out,
                          std::ostream& err);
