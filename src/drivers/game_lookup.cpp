#include "drivers/game_lookup.h"

#include "drivers/driver_scan.h"
#include "drivers/subdirs.h"
#include "model/preferences.h"

std::string FindGameDriver(const std::string& name) {
    if (name.empty()) return {};
    std::string game = FileNamePart(name);
    game = game.substr(0, game.find('.'));
    if (game.empty()) return {};

    for (const char* dir : {kExpDrivDir, kDriversDir}) {
        std::string path = FindDriverFile(dir, game);
        if (!path.empty()) return path;
    }

    // The subdirectories are searched whatever the preference says.
    bool subdirs = Preferences.Driver_Subdirs;
    Preferences.Driver_Subdirs = true;
    BuildSubdirList();
    std::string found;
    for (const std::string& sub : SubdirNames) {
        found = FindDriverFile(std::string(kDriversDir) + "/" + sub, game);
        if (!found.empty()) break;
    }
    FreeSubdirList();
    Preferences.Driver_Subdirs = subdirs;
    return found;
}
