/*
 * Decides at the start whether a run stays in the current directory or moves to a home of its own,
 * and later answers where installed files lie. EnterFilePlaces sets the order: ChoosePlaces picks,
 * PrepareUserHome makes the directories, the process changes directory, and the result is stored
 * in g_places last. The lookups of installed files and DriverFileForWriting read that store, so
 * before then they see a run without a share directory. The relative drivers path used for copies
 * counts on the change of directory.
 */
#include "model/file_places.h"
#include "model/plain_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDriversName = "drivers";
constexpr const char* kRomsName = "roms";
constexpr const char* kDemoName = "demo";
constexpr const char* kHelpName = "txt";

FilePlaces g_places;

bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The tidy absolute form of an existing path, so the paths the program
// forms from it stay short.
std::string Tidy(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    // canonical() resolves links and needs the path to exist; when it fails, the ".." parts are
    // only removed from the text.
    return ec ? path.lexically_normal().string() : canonical.string();
}

bool MakePrivateDirectory(const fs::path& path, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path() && !IsDirectory(path.parent_path())) {
        // The directories above the home (~/.local/share) are the desktop's,
        // made with the usual permissions.
        fs::create_directories(path.parent_path(), ec);
    }
    if (!MakeWorkingDirectory(path.string())) {
        if (error) *error = "cannot make " + path.string();
        return false;
    }
    return true;
}

// Makes each directory before its contents and calls itself for subdirectories. Links are
// followed, since both type tests look at the target; an entry that is neither a directory nor a
// regular file is passed over.
bool CopyTree(const fs::path& from, const fs::path& to, std::string* error) {
    if (!MakeWorkingDirectory(to.string())) {
        if (error) *error = "cannot make " + to.string();
        return false;
    }
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory(ec)) {
            if (!CopyTree(entry.path(), target, error)) return false;
        } else if (entry.is_regular_file(ec)) {
            // skip_existing makes a target that is already there no error and leaves its contents
            // alone.
            fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, ec);
            if (ec) {
                if (error) *error = "cannot copy " + entry.path().string() + " to " + target.string();
                return false;
            }
            // An installed file is read-only for the user; the copy is theirs to edit.
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
        }
    }
    return true;
}

}  // namespace

std::string FindShareDirectory(const std::string& exePath, const std::string& configuredShare) {
    if (!exePath.empty()) {
        // parent_path() drops the program's name: /opt/bin/duzuva gives /opt/bin/../share/duzuva,
        // which Tidy turns into /opt/share/duzuva.
        const fs::path beside = fs::path(exePath).parent_path() / ".." / "share" / "duzuva";
        if (IsDirectory(beside)) return Tidy(beside);
    }
    if (!configuredShare.empty() && IsDirectory(configuredShare)) return Tidy(configuredShare);
    return {};
}

// The home is the first that applies: an absolute $XDG_DATA_HOME, then a non-empty $HOME, then
// .duzuva under `cwd`. With $XDG_DATA_HOME set to "data" and $HOME to /home/u the result is
// /home/u/.local/share/duzuva.
FilePlaces ChoosePlaces(const std::string& cwd, const std::string& exePath, const char* xdgDataHome,
                        const char* home, const std::string& configuredShare) {
    FilePlaces places;
    // Returns with `home` and `share` empty, so such a run finds no installed files even where a
    // share directory exists.
    if (IsDirectory(fs::path(cwd) / kDriversName)) return places;
    places.kind = PlaceKind::UserHome;
    places.share = FindShareDirectory(exePath, configuredShare);
    // The XDG base directory rules: a relative $XDG_DATA_HOME is ignored.
    if (xdgDataHome && xdgDataHome[0] == '/')
        places.home = (fs::path(xdgDataHome) / "duzuva").lexically_normal().string();
    else if (home && home[0] != '\0')
        places.home = (fs::path(home) / ".local" / "share" / "duzuva").lexically_normal().string();
    else
        places.home = (fs::path(cwd) / ".duzuva").lexically_normal().string();
    return places;
}

const FilePlaces& CurrentFilePlaces() { return g_places; }

void SetFilePlaces(const FilePlaces& places) { g_places = places; }

bool PrepareUserHome(const FilePlaces& places, std::string* error) {
    if (places.kind != PlaceKind::UserHome) return true;
    const fs::path home(places.home);
    if (!MakePrivateDirectory(home, error)) return false;
    if (!MakePrivateDirectory(home / kDriversName, error)) return false;
    if (!MakePrivateDirectory(home / kRomsName, error)) return false;

    std::error_code ec;
    const fs::path demo = home / kRomsName / kDemoName;
    const fs::path installedDemo = fs::path(places.share) / kDemoName;
    // Only a missing demo directory starts the copy, so one that the user has emptied stays empty.
    if (!places.share.empty() && IsDirectory(installedDemo) && !fs::exists(demo, ec))
        return CopyTree(installedDemo, demo, error);
    return true;
}

bool EnterFilePlaces(const std::string& exePath, std::string* error) {
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
#ifdef DUZUVA_SHARE_DIR
    const std::string configured = DUZUVA_SHARE_DIR;
#else
    const std::string configured;
#endif
    FilePlaces places = ChoosePlaces(cwd, exePath, getenv("XDG_DATA_HOME"), getenv("HOME"), configured);
    if (!PrepareUserHome(places, error)) return false;
    if (places.kind == PlaceKind::UserHome) {
        // The home has to exist by now. A share path that canonical() made absolute stays valid
        // after the move.
        fs::current_path(places.home, ec);
        if (ec) {
            if (error) *error = "cannot work in " + places.home + ": " + ec.message();
            return false;
        }
    }
    // Stored only after every step has succeeded, so a failure leaves the earlier places in force.
    SetFilePlaces(places);
    return true;
}

std::string InstalledDriversDir() {
    if (g_places.kind != PlaceKind::UserHome || g_places.share.empty()) return {};
    const fs::path dir = fs::path(g_places.share) / kDriversName;
    return IsDirectory(dir) ? dir.string() : std::string();
}

std::string InstalledHelpDir() {
    if (g_places.share.empty()) return {};
    const fs::path dir = fs::path(g_places.share) / kHelpName;
    return IsDirectory(dir) ? dir.string() : std::string();
}

std::string DriverFileForWriting(const std::string& path, std::string* error) {
    const std::string installed = InstalledDriversDir();
    // The slash belongs to the comparison: without it /opt/share/duzuva/drivers2/a.ini would pass
    // as part of /opt/share/duzuva/drivers. The match is on the text alone, so `path` must be
    // spelled as InstalledDriversDir spells it.
    if (installed.empty() || path.compare(0, installed.size() + 1, installed + "/") != 0) return path;
    // Subdirectories of the pack are kept: <installed>/x/a.ini becomes drivers/x/a.ini, relative
    // to the working directory.
    const fs::path copy = fs::path(kDriversName) / path.substr(installed.size() + 1);
    std::error_code ec;
    // A copy made earlier is returned untouched, which keeps the user's edits in it.
    if (fs::exists(copy, ec)) return copy.string();
    if (!MakePrivateDirectory(copy.parent_path(), error)) return {};
    fs::copy_file(path, copy, ec);
    if (ec) {
        if (error) *error = "cannot copy " + path + " to " + copy.string() + ": " + ec.message();
        return {};
    }
    // copy_file carries over the permissions of the installed file, which may be read-only, so the
    // owner's write permission is set here.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, ec);
    return copy.string();
}

bool MakeDriverWritable(std::string& path, std::string& error) {
    std::string why;
    std::string writable = DriverFileForWriting(path, &why);
    if (writable.empty()) {
        error = "Cannot write " + path + ": " + why;
        return false;
    }
    // `path` changes only on success; after a failure the caller still holds the old one.
    path = std::move(writable);
    return true;
}

std::string RunningProgramPath(const char* argv0) {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating zero, so the string is built from the length it returned.
    if (n > 0) return std::string(buffer, static_cast<size_t>(n));
    return argv0 ? argv0 : "";
}
