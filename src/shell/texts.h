// The fixed texts of the text runs: usage, version and credits.
#pragma once

#include <string>

#include "model/program_info.h"

std::string UsageText();
// The line -identify without paths prints.
std::string IdentifyUsageText();
std::string VersionText();
std::string CreditsText();
