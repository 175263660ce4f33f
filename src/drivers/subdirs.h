// The list of driver subdirectories: the plain subdirectories of "drivers",
// one level deep, looked into when the preference Driver_Subdirs is on.
#pragma once

#include <string>
#include <vector>

// A subdirectory name holds at most this many characters; a directory with
// a longer name is left out of the list (and its drivers with it).
constexpr size_t kMaxSubdirName = 15;

// Position k in this list is subdirectory number k of both catalogues.
extern std::vector<std::string> SubdirNames;
extern int SubdirCount;

// Releases the old list and, when Driver_Subdirs is on, builds it again.
void BuildSubdirList();
void FreeSubdirList();

// The names BuildSubdirList takes from `driversDir`, whatever the setting.
std::vector<std::string> ScanSubdirNames(const std::string& driversDir);
