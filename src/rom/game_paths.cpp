/*
 * Builds a game's paths as strings, each starting from what GameDirectory returns, so a change
 * there moves the zip, ROM and working-directory paths together.
 */
#include "rom/game_paths.h"
#include "model/text.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

std::string GameDirectory(const GameDriverRecord& game) {
    // Slashes are converted only here: names the other functions append later keep any '\' they
    // contain.
    return ForwardSlashes(WithSeparator(game.RomDir) + game.GameName);
}

std::string GameZipPath(const GameDriverRecord& game) { return GameDirectory(game) + ".zip"; }

std::string GameRomPath(const GameDriverRecord& game, const std::string& name) {
    return WithSeparator(GameDirectory(game)) + name;
}

std::string MakeGamePath(const GameDriverRecord& game, const std::string& directory, const std::string& fileName,
                         bool withFileName) {
    std::string path = WithSeparator(GameDirectory(game)) + directory;
    if (withFileName) path = WithSeparator(path) + fileName;
    return path;
}

std::string MakeGamePath(const std::string& directory, const std::string& fileName, bool withFileName) {
    return MakeGamePath(GameDriver, directory, fileName, withFileName);
}

bool MakeBackupDirectory(const GameDriverRecord& game) {
    // This result is dropped; the caller learns only how making the backup directory itself went.
    if (!game.RomZip.empty()) MakeWorkingDirectory(GameDirectory(game));
    return MakeWorkingDirectory(MakeGamePath(game, kBackupDirName, "", false));
}
