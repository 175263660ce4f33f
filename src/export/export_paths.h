// The places of the picture and source files: the directories remembered in
// the preferences file, the proposed file names, and the directory of a
// chosen file.
#pragma once

#include <string>

// Preferences keys of the picture commands and the source export.
constexpr const char* kPictureSection = "PCX_Rip";
constexpr const char* kPerRowKey = "NumPerRow";
constexpr const char* kPictureDirKey = "Path";
constexpr const char* kSourceSection = "System";
constexpr const char* kSourceDirKey = "C_Source";
constexpr const char* kDefaultPerRow = "32";

// The longest remembered directory used; a longer value is cut.
constexpr size_t kMaxExportDir = 255;
// Characters of the game name in a proposed file name.
constexpr size_t kNameStemLength = 6;

// The directory under section/key of the current configuration, "." when
// it is missing, cut to kMaxExportDir characters.
std::string RememberedDirectory(const char* section, const char* key);
// The text under section/key, `fallback` when it is missing.
std::string RememberedText(const char* section, const char* key, const char* fallback);
// Stores the directory of `chosenPath` under section/key.
void RememberDirectory(const char* section, const char* key, const std::string& chosenPath);

// dir, a separator unless dir ends with one, the first six characters of
// the game name, bank + 1 as "%02d", then `extension` (".PCX", ".c").
std::string ProposedFileName(const std::string& dir, const std::string& gameName, int bank,
                             const char* extension);

