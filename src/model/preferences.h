// The user's preferences and their file "duzuva.ini" in the current directory,
// the configuration file of the whole editor run.
#pragma once

#include <allegro.h>

#include <string>

constexpr const char* kPreferencesFile = "duzuva.ini";
constexpr const char* kDefaultRomPath = ".;..;c:/sparcade;c:/games/mame/roms";
// The ROM path of a run in the user's home of the program: its roms/.
constexpr const char* kHomeRomPath = "roms";
constexpr size_t kMaxRomPath = 1023;
constexpr int kMaxPreferredScale = 8;
constexpr const char* kDefaultPatchFormats = "both";

struct PreferencesRecord {
    int H_Res = 320;
    int V_Res = 240;
    std::string ROMPath = kDefaultRomPath;
    bool Driver_Subdirs = true;
    bool Troll_Magic = true;
    int Scale = 0;  // interface scale, 1 to kMaxPreferredScale; 0 fits it to the desktop
    std::string Patch_Formats = kDefaultPatchFormats;  // what "&Generate Patch" writes: "ips", "bps" or "both"
    int Version_Major = 0;
    int Version_Minor = 0;
};

extern PreferencesRecord Preferences;

// The program's own interface font and the library's built-in one; the
// library's current `font` is one of them.
extern FONT* NewFont;
extern FONT* StandardFont;

// How the newer-version warning waits for a key; tests replace it.
using ConsoleKeyWaiter = void (*)();
void SetConsoleKeyWaiter(ConsoleKeyWaiter waiter);  // nullptr: the console

// A "Scale" value: a whole number from 0 to kMaxPreferredScale written in
// decimal digits alone; anything else gives -1.
int ParseScale(const char* text);

// The ROM path a run takes when its preferences name none.
const char* DefaultRomPath();

void LoadPreferences();
// The preferences the current configuration gives, over the values of
// `prefs`; the second form into Preferences, and it chooses the font too.
void ReadPreferences(PreferencesRecord& prefs);
void ReadPreferences();
void SavePreferences();
