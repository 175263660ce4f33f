/*
 * Keeps the list of driver subdirectory names and its count in step: a build first empties both,
 * then fills them from the disk if the preference allows it.
 */
#include "drivers/subdirs.h"

#include "drivers/driver_scan.h"
#include "model/preferences.h"

std::vector<std::string> SubdirNames;
int SubdirCount = 0;

std::vector<std::string> ScanSubdirNames(const std::string& driversDir) {
    std::vector<std::string> names = PlainSubdirectoryNames(driversDir);
    std::erase_if(names, [](const std::string& n) { return n.size() > kMaxSubdirName; });
    return names;
}

void BuildSubdirList() {
    FreeSubdirList();
    if (!Preferences.Driver_Subdirs) return;
    SubdirNames = ScanSubdirNames(kDriversDir);
    SubdirCount = static_cast<int>(SubdirNames.size());
}

void FreeSubdirList() {
    SubdirNames.clear();
    SubdirCount = 0;
}
