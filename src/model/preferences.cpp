#include "model/preferences.h"
#include "model/plain_files.h"

#include "model/file_places.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/safe_file.h"

PreferencesRecord Preferences;
FONT* NewFont = nullptr;
FONT* StandardFont = nullptr;

namespace {

constexpr const char* kSection = "System";

bool ReadOnOff(const char* key, bool current) {
    const char* value = get_config_string(kSection, key, current ? "on" : "off");
    return value && strcmp(value, "on") == 0;
}

// Waits for one key from the console without echo. Without a terminal it
// takes one byte, or the end of input, so a piped run never hangs.
void WaitForConsoleKey() {
    fflush(stdout);
    unsigned char byte;
    if (isatty(STDIN_FILENO)) {
        termios saved;
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios raw = saved;
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            ssize_t got = read(STDIN_FILENO, &byte, 1);
            (void)got;
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            return;
        }
    }
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    (void)got;
}

ConsoleKeyWaiter g_waiter = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// Allegro reads a section header as the first word of its line, up to a blank
// or '=', but writes a header back as that word and the rest of the line run
// together: "[System] x" is read as [System] and saved as "[System]x", which
// names another section, so every preference under it would be lost on the
// next run. Such lines are cut to the word that was read. The library ends
// a line at a carriage return as well as at a line feed, so both end one here.
std::string HeadersAsRead(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        size_t word = 0;
        while (word < line.size() && IsBlank(line[word])) ++word;
        if (word < line.size() && line[word] == '[') {
            size_t wordEnd = word;
            while (wordEnd < line.size() && !IsBlank(line[wordEnd]) && line[wordEnd] != '=') ++wordEnd;
            size_t rest = wordEnd;
            while (rest < line.size() && IsBlank(line[rest])) ++rest;
            if (rest < line.size()) line = line.substr(0, wordEnd);
        }
        out.append(line);
        if (end < text.size()) out.push_back(text[end]);
        at = end + 1;
    }
    return out;
}

// Rewrites the preferences file when one of its header lines would be saved
// as another; a file that cannot be rewritten is read as it is.
void MendHeaders(const char* path) {
    std::string text;
    if (!ReadWholeFile(path, text)) return;
    std::string mended = HeadersAsRead(text);
    if (mended == text) return;
    SafeFileWriter writer(path);
    if (writer.Open() && writer.Write(mended)) writer.Commit();
}

}  // namespace

int ParseScale(const char* text) {
    if (!text || !*text) return -1;
    int value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9' || c - text >= 2) return -1;
        value = value * 10 + (*c - '0');
    }
    return value <= kMaxPreferredScale ? value : -1;
}

void SetConsoleKeyWaiter(ConsoleKeyWaiter waiter) { g_waiter = waiter; }

const char* DefaultRomPath() {
    return CurrentFilePlaces().kind == PlaceKind::UserHome ? kHomeRomPath : kDefaultRomPath;
}

void ReadPreferences(PreferencesRecord& prefs) {
    prefs.H_Res = get_config_int(kSection, "H_Res", prefs.H_Res);
    prefs.V_Res = get_config_int(kSection, "V_Res", prefs.V_Res);
    prefs.Driver_Subdirs = ReadOnOff("Driver_Subdirs", prefs.Driver_Subdirs);
    prefs.Troll_Magic = ReadOnOff("Troll_Magic", prefs.Troll_Magic);
    prefs.Scale = std::max(ParseScale(get_config_string(kSection, "Scale", "0")), 0);
    const std::string formats = get_config_string(kSection, "Patch_Formats", kDefaultPatchFormats);
    prefs.Patch_Formats = formats == "ips" || formats == "bps" ? formats : kDefaultPatchFormats;
    const char* path = get_config_string(kSection, "ROMPath", DefaultRomPath());
    prefs.ROMPath = std::string(path ? path : DefaultRomPath()).substr(0, kMaxRomPath);
}

void ReadPreferences() {
    ReadPreferences(Preferences);
    bool newFont = get_config_int(kSection, "Font", 0) != 0;
    if (newFont && NewFont)
        font = NewFont;
    else if (StandardFont)
        font = StandardFont;
}

void SavePreferences() {
    set_config_int(kSection, "Font", (NewFont && font == NewFont) ? 1 : 0);
    set_config_int(kSection, "H_Res", Preferences.H_Res);
    set_config_int(kSection, "V_Res", Preferences.V_Res);
    set_config_string(kSection, "Driver_Subdirs", Preferences.Driver_Subdirs ? "on" : "off");
    set_config_string(kSection, "Troll_Magic", Preferences.Troll_Magic ? "on" : "off");
    // An empty text removes the key, so a cleared path falls back to the
    // default on the next run.
    set_config_string(kSection, "ROMPath", Preferences.ROMPath.c_str());
    set_config_int(kSection, "Scale", Preferences.Scale);
    set_config_string(kSection, "Patch_Formats", Preferences.Patch_Formats.c_str());
}

void LoadPreferences() {
    if (exists(kPreferencesFile)) {
        MendHeaders(kPreferencesFile);
        set_config_file(kPreferencesFile);
        ReadPreferences();
    } else {
        set_config_file(kPreferencesFile);
        set_config_int(kSection, "Version_Major", 1);
        set_config_int(kSection, "Version_Minor", 1);
        set_config_string(kSection, "Info", "This file was created from within Duzuva.");
        set_config_string(kSection, "Author", "Duzuva");
        set_config_string(kSection, "ROMPath", DefaultRomPath());
        Preferences.ROMPath = DefaultRomPath();
        SavePreferences();
    }

    Preferences.Version_Major = get_config_int(kSection, "Version_Major", Preferences.Version_Major);
    Preferences.Version_Minor = get_config_int(kSection, "Version_Minor", Preferences.Version_Minor);
    uint32_t version = static_cast<uint32_t>(Preferences.Version_Major) * 65536u +
                       static_cast<uint32_t>(Preferences.Version_Minor);
    if (version > 65537u) {
        printf("ERROR: The \"%s\" file is newer than DUZUVA.\n"
               "       There might be problems when running DUZUVA!\n"
               "       Winging it!   Press any key to continue...\n",
               kPreferencesFile);
        if (g_waiter)
            g_waiter();
        else
            WaitForConsoleKey();
    }
}
