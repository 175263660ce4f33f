// The fixed texts of the text runs: usage, version and credits.
#pragma once

#include <string>

extern const char* const ProgramTitle;
extern const char* const ReleaseDate;

std::string UsageText();
std::string VersionText();
std::string CreditsText();
