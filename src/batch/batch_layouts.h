// The layout command of duzuva-batch: a layout in the emulator's notation
// added to a game as a new bank, into its driver file through the driver
// writer, as the editor's layout explorer adds one.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/game_model.h"

// "add-layout" (GAME START LAYOUT) and its lines of --help.
bool IsLayoutCommand(const std::string& command);
std::string LayoutCommandsHelp();

// Runs it on three operands. `loadGame` loads GAME into `game`, telling
// `err` why not. Returns the exit status.
int RunLayoutCommand(const std::vector<std::string>& operands, GameDriverRecord& game,
                     const std::function<bool()>& loadGame, std::ostream& out, std::ostream& err);
