/*
 * Holds the settings and font pointers the program shares.
 */
#include "shell/preferences.h"
PreferencesRecord Preferences;
// While null, shutdown neither restores StandardFont nor destroys anything here.
FONT* NewFont = nullptr;
FONT* StandardFont = nullptr;
void LoadPreferences() {}
void ReadPreferences() {}
void SavePreferences() {}
