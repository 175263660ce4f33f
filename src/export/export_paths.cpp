/*
 * Reads and stores the export directories and settings in Allegro's current configuration, and
 * builds the file name proposed for a bank. The strings are copied, so callers do not depend on
 * the configuration's own storage.
 */
#include "export/export_paths.h"

#include <allegro.h>

#include <cstdio>

#include "model/text.h"

std::string RememberedDirectory(const char* section, const char* key) {
    const char* value = get_config_string(section, key, ".");
    std::string dir = value ? value : ".";
    if (dir.size() > kMaxExportDir) dir.resize(kMaxExportDir);
    return dir;
}

std::string RememberedText(const char* section, const char* key, const char* fallback) {
    const char* value = get_config_string(section, key, fallback);
    return value ? value : fallback;
}

void RememberDirectory(const char* section, const char* key, const std::string& chosenPath) {
    set_config_string(section, key, DirectoryOf(chosenPath).c_str());
}

std::string ProposedFileName(const std::string& dir, const std::string& gameName, int bank,
                             const char* extension) {
    std::string name = dir;
    // An empty directory gets no separator, which would turn a relative name into one at the root.
    if (!name.empty()) name = WithSeparator(name);
    name += gameName.substr(0, kNameStemLength);
    char number[16];
    // Banks count from 0 but names from 1: bank 4 gives "05", and bank 99 gives "100", as the
    // width is a minimum.
    std::snprintf(number, sizeof number, "%02d", bank + 1);
    name += number;
    name += extension;
    return name;
}
