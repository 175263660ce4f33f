// Finding driver files and driver subdirectories on disk. Names are matched
// by this code itself: "*.ini" without regard to letter case, and directory
// attributes in the DOS sense (directory, hidden, read-only).
#pragma once

#include <string>
#include <vector>

#include "model/text.h"  // HasIniExtension, FileNamePart

constexpr const char* kDriversDir = "drivers";
constexpr const char* kExpDrivDir = "expdriv";

bool DirectoryExists(const std::string& path);

// The names (without the directory) of the driver files in `dir`: regular
// files, not hidden, ending in ".ini" in any letter case. Sorted byte by byte
// so that every scan of the same directory gives the same order.
std::vector<std::string> DriverFileNames(const std::string& dir);

// The names of the subdirectories of `dir` whose attributes are exactly
// "directory" (not hidden, not read-only), without "." and "..", sorted
// byte by byte.
std::vector<std::string> PlainSubdirectoryNames(const std::string& dir);

// The driver file of game `name` in `dir`: "<dir>/<name>.ini", the file
// name compared without regard to letter case (an exact match wins).
// Empty when there is none.
std::string FindDriverFile(const std::string& dir, const std::string& name);

// The names of the installed pack's driver files (InstalledDriversDir) that
// `userDir` holds no file of, compared without regard to letter case: a
// user's driver of the same name hides the installed one. Empty when
// nothing is installed behind the user's files.
std::vector<std::string> InstalledOnlyDriverFileNames(const std::string& userDir);
