/*
 * Lists directories through one shared walker, ForEachEntry, with each caller's callback filtering
 * the names, and sorts what is left. FindDriverFile and InstalledOnlyDriverFileNames work on the
 * lists from DriverFileNames, so they see the same set of driver files. A directory that cannot be
 * opened counts as an empty one.
 */
#include "drivers/driver_scan.h"
#include "model/plain_files.h"

#include <allegro.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "model/file_places.h"

namespace {

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

bool IsHiddenName(const char* name) {
    return name[0] == '.' && !(name[1] == '.' && name[2] == 0);
}

// One permission class decides, owner before group before others: a directory of mode 0577 owned
// by this process is read-only here, although others may write to it.
int AttributesFromStat(const char* name, const struct stat& st) {
    int attrib = 0;
    bool writable;
    if (st.st_uid == geteuid())
        writable = (st.st_mode & S_IWUSR) != 0;
    else if (st.st_gid == getegid())
        writable = (st.st_mode & S_IWGRP) != 0;
    else
        writable = (st.st_mode & S_IWOTH) != 0;
    if (!writable) attrib |= FA_RDONLY;
    if (S_ISDIR(st.st_mode)) attrib |= FA_DIREC;
    if (IsHiddenName(name)) attrib |= FA_HIDDEN;
    return attrib;
}

// Calls `fn(name, dirfd, d_type)` for every entry of `dir`.
template <typename Fn>
void ForEachEntry(const std::string& dir, Fn fn) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    // The descriptor belongs to the open directory and the name to its current entry, so callbacks
    // must copy the name and not keep or close the descriptor.
    int fd = dirfd(d);
    while (struct dirent* e = readdir(d)) fn(e->d_name, fd, e->d_type);
    closedir(d);
}

}  // namespace

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> DriverFileNames(const std::string& dir) {
    std::vector<std::string> names;
    ForEachEntry(dir, [&](const char* name, int fd, unsigned char type) {
        if (name[0] == '.') return;  // hidden files, "." and ".."
        const size_t len = std::strlen(name);
        if (!HasIniExtension(std::string_view(name, len))) return;
        if (!IsRegularEntry(fd, name, type)) return;
        names.emplace_back(name, len);
    });
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PlainSubdirectoryNames(const std::string& dir) {
    std::vector<std::string> names;
    ForEachEntry(dir, [&](const char* name, int fd, unsigned char type) {
        if (IsDotOrDotDot(name)) return;
        // The entry type only rules out sure misses. Links and unknown types go on to fstatat,
        // which follows links, so a link to a directory is listed too.
        if (type != DT_DIR && type != DT_UNKNOWN && type != DT_LNK) return;
        struct stat st;
        if (fstatat(fd, name, &st, 0) != 0) return;
        // Equality, not a bit test: a plain file gives 0, and a hidden or read-only directory has
        // an extra bit, so all of these are dropped.
        if (AttributesFromStat(name, st) != FA_DIREC) return;
        names.emplace_back(name);
    });
    std::sort(names.begin(), names.end());
    return names;
}

std::string FindDriverFile(const std::string& dir, const std::string& name) {
    if (name.empty()) return {};
    const std::string wanted = name + ".ini";
    std::string found;
    for (const std::string& file : DriverFileNames(dir)) {
        if (file == wanted) return dir + "/" + file;
        // The loop goes on after a folded match because an exact one may sort later. For "abc"
        // with ABC.ini and Abc.ini present, ABC.ini wins as the first in byte order; abc.ini would
        // beat both.
        if (found.empty() && EqualsFolded(file, wanted)) found = dir + "/" + file;
    }
    return found;
}

std::vector<std::string> InstalledOnlyDriverFileNames(const std::string& userDir) {
    const std::string installed = InstalledDriversDir();
    if (installed.empty()) return {};
    const std::vector<std::string> own = DriverFileNames(userDir);
    std::vector<std::string> names;
    for (std::string& name : DriverFileNames(installed)) {
        // A user's Abc.ini hides an installed abc.ini. The names that remain keep their sorted
        // order.
        const bool hidden = std::any_of(own.begin(), own.end(),
                                        [&](const std::string& mine) { return EqualsFolded(mine, name); });
        if (!hidden) names.push_back(std::move(name));
    }
    return names;
}
