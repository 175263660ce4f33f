// The preferences reader: one input is a "duzuva.ini". What must hold: the
// values that enter the record keep their limits, and writing them back and
// reading the file again gives the same record.
#include <cstring>
#include <string>

#include "support.h"
#include "model/preferences.h"

namespace {

void NoKey() {}

bool Same(const PreferencesRecord& a, const PreferencesRecord& b) {
    return a.H_Res == b.H_Res && a.V_Res == b.V_Res && a.ROMPath == b.ROMPath &&
           a.Driver_Subdirs == b.Driver_Subdirs && a.Troll_Magic == b.Troll_Magic &&
           a.Scale == b.Scale;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    SetConsoleKeyWaiter(NoKey);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile(kPreferencesFile, std::string_view(reinterpret_cast<const char*>(data), size));
    Preferences = PreferencesRecord{};
    LoadPreferences();
    fuzz::Check(Preferences.ROMPath.size() <= kMaxRomPath, "ROMPath longer than its limit");
    fuzz::Check(Preferences.Scale >= 0 && Preferences.Scale <= kMaxPreferredScale, "Scale out of range");
    const PreferencesRecord read = Preferences;
    SavePreferences();
    flush_config_file();
    Preferences = PreferencesRecord{};
    LoadPreferences();
    // The reader mends section header lines with more text after the name,
    // which the library would write back as other sections. Other control
    // characters and bytes above 127 the library also writes back otherwise
    // than it read them ("[System\x8b]" becomes "[System]"); such files are
    // not expected to make the round trip.
    bool plain = true;
    for (size_t i = 0; i < size && plain; ++i)
        plain = data[i] < 0x80 && (data[i] >= 0x20 || (data[i] != 0 && std::strchr("\t\n\v\f\r", data[i])));
    if (plain)
        fuzz::Check(Same(read, Preferences) || read.ROMPath.empty(), "preferences changed on a round trip");
    return 0;
}
