#include "drivers/game_lookup.h"

#include "drivers/driver_scan.h"
#include "drivers/subdirs.h"
#include "model/file_places.h"

std::string FindGameDriver(const std::string& name) {
    if (name.empty()) return {};
    std::string game = FileNamePart(name);
    game = game.substr(0, game.find('.'));
    if (game.empty()) return {};

    for (const char* dir : {kExpDrivDir, kDriversDir}) {
        std::string path = FindDriverFile(dir, game);
        if (!path.empty()) return path;
    }

    // The subdirectories are searched whatever the preference says, in a
    // list of this search's own: the shared list indexes catalogue entries
    // and the setting belongs to the user.
    for (const std::string& sub : ScanSubdirNames(kDriversDir)) {
        std::string found = FindDriverFile(std::string(kDriversDir) + "/" + sub, game);
        if (!found.empty()) return found;
    }
    // Last, the installed pack behind the user's own drivers.
    const std::string installed = InstalledDriversDir();
    return installed.empty() ? std::string() : FindDriverFile(installed, game);
}
