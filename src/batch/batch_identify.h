// duzuva-batch identify PATH...: which game each ROM file, the files of a
// folder and the members of a zip file belong to.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// The command with its operands; the exit status of duzuva-batch.
int BatchIdentify(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);
