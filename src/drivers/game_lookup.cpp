#include "drivers/game_lookup.h"

#include "drivers/driver_scan.h"
#include "drivers/subdirs.h"
#include "model/file_places.h"

#include <set>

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

std::vector<std::string> EveryGameDriver() {
    std::vector<std::string> dirs = {kExpDrivDir, kDriversDir};
    for (const std::string& sub : ScanSubdirNames(kDriversDir)) dirs.push_back(std::string(kDriversDir) + "/" + sub);
    const std::string installed = InstalledDriversDir();
    if (!installed.empty()) dirs.push_back(installed);
    // A game found earlier hides its namesakes, as FindGameDriver finds it.
    std::set<std::string> games;
    std::vector<std::string> paths;
    for (const std::string& dir : dirs) {
        for (const std::string& file : DriverFileNames(dir)) {
            std::string game = file.substr(0, file.find('.'));
            for (char& c : game) c = FoldCase(c);
            if (games.insert(game).second) paths.push_back(dir + "/" + file);
        }
    }
    return paths;
}
