// Where a game's files lie: the game directory (the ROM path entry the game
// was found in, then the game's name), its ROM files, and the two working
// directories inside it, one for the backups of the ROM files and one for
// the patch files.
#pragma once

#include <string>

#include "model/game_model.h"
#include "model/plain_files.h"  // MakeWorkingDirectory

// Directory names are written in lower case, as every directory of the
// program is.
inline constexpr const char* kBackupDirName = "zeriri";
inline constexpr const char* kPatchDirName = "razavode";

// RomDir/GameName, with '/' wherever the ROM path had '\'.
std::string GameDirectory(const GameDriverRecord& game);
// RomDir/GameName.zip: the zip file a game's ROM files may be kept in
// instead of the game directory.
std::string GameZipPath(const GameDriverRecord& game);
// RomDir/GameName/name.
std::string GameRomPath(const GameDriverRecord& game, const std::string& name);
// RomDir/GameName/directory, and /fileName after it when withFileName. No
// separator is doubled where a part already ends in one. No length limit.
std::string MakeGamePath(const GameDriverRecord& game, const std::string& directory, const std::string& fileName,
                         bool withFileName);
// The same for the current game.
std::string MakeGamePath(const std::string& directory, const std::string& fileName, bool withFileName);

// The game's backup directory made so (MakeWorkingDirectory), and before it
// the game directory itself for a game read from its zip, which has none
// until something is written for it.
bool MakeBackupDirectory(const GameDriverRecord& game);
