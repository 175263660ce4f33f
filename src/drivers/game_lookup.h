// Finding a game's driver file from its short name, as the editor does for
// the game named on its command line.
#pragma once

#include <string>
#include <vector>

// The driver file of the game `name` (mygame, mygame.ini and
// drivers/mygame.ini all name the game mygame): "expdriv/<game>.ini", else
// "drivers/<game>.ini", else the first "drivers/<subdirectory>/<game>.ini"
// in the order of the subdirectory list, which is searched whatever the
// Driver_Subdirs preference says. Empty when there is none.
std::string FindGameDriver(const std::string& name);

// The driver file of every game, each game once, as FindGameDriver would
// find it by its name: expdriv/, drivers/, its subdirectories, then the
// installed pack.
std::vector<std::string> EveryGameDriver();
