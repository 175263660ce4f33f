// Where the program's files live. A working directory that holds a
// "drivers" directory is used as it stands (the build tree's and a hand-made
// layout): duzuva.ini, drivers/, the ROM path and the help texts are all in
// it. Anywhere else the run works in the user's own home of the program,
// $XDG_DATA_HOME/duzuva (~/.local/share/duzuva by default): its duzuva.ini,
// its drivers/ for the user's own driver files and its roms/. The installed
// share directory (<bin>/../share/duzuva, else the one the build was
// configured for) adds the driver pack, the help texts and the demo game
// behind the user's own files.
#pragma once

#include <string>

enum class PlaceKind { WorkingDirectory, UserHome };

struct FilePlaces {
    PlaceKind kind = PlaceKind::WorkingDirectory;
    std::string home;   // the user's home of the program (absolute); UserHome only
    std::string share;  // the installed share directory (absolute); empty when none is found
};

// What a run started in `cwd` uses, from the environment's values (any of
// which may be null or empty) and the path of the running program. Reads
// only whether directories exist.
FilePlaces ChoosePlaces(const std::string& cwd, const std::string& exePath, const char* xdgDataHome,
                        const char* home, const std::string& configuredShare);

// The installed share directory for a program at `exePath`:
// <dir of exePath>/../share/duzuva when it exists, else `configuredShare`
// when that exists, else empty.
std::string FindShareDirectory(const std::string& exePath, const std::string& configuredShare);

// The places of this run; a working-directory run until SetFilePlaces.
const FilePlaces& CurrentFilePlaces();
void SetFilePlaces(const FilePlaces& places);

// Decides the places of a run of the program at `exePath` in the current
// directory, makes the user's home ready (see PrepareUserHome) and the
// working directory when the run uses it. False, with `error` saying why,
// when the home cannot be made or entered.
bool EnterFilePlaces(const std::string& exePath, std::string* error);

// On the first start the home and its drivers/ and roms/ are made private
// to the user and a missing roms/demo is filled with the installed demo
// game; whatever already exists is left as it is. (The editor's first run
// there creates duzuva.ini, whose ROM path is then the home's roms/.)
bool PrepareUserHome(const FilePlaces& places, std::string* error);

// The installed driver pack behind the user's drivers/, and the installed
// help texts: empty in a working-directory run or when nothing is installed.
std::string InstalledDriversDir();
std::string InstalledHelpDir();

// A driver file path that a writer may replace: a file of the installed
// pack is first copied into the user's drivers/ (made when missing) and the
// copy's path returned; any other path comes back as it is. Empty, with
// `error` saying why, when the copy cannot be made.
std::string DriverFileForWriting(const std::string& path, std::string* error);
// The same on a game's driver path, in place: every writer of a driver file
// calls it first, so the game goes on from the user's copy. False, with
// `error` for the user, when the copy cannot be made.
bool MakeDriverWritable(std::string& path, std::string& error);

// The path of the running program (from /proc/self/exe), else `argv0`.
std::string RunningProgramPath(const char* argv0);
