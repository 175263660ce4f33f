// Placeholder until opening games lands.
#include "drivers/open_game.h"
void UnloadGame() {}
bool OpenGame(const std::string&) { return false; }
void LoadGameByName(const std::string&) {}
