// Dropping the current game and opening another one.
#pragma once

#include <string>

void UnloadGame();
bool OpenGame(const std::string& path);
void LoadGameByName(const std::string& name);
