// duzuva-batch: the editor's work on banks, patches and ROM sets from the
// command line, one run per command, with no screen. Every command loads the
// game afresh from the driver file and the ROM files, calls the functions
// the editor's own commands call, and writes through the same new-file and
// rename path, so runs over different games never meet, and a run on the
// game of a running editor never leaves a file half written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit statuses.
constexpr int kBatchOk = 0;
constexpr int kBatchFailed = 1;  // the work could not be done
constexpr int kBatchUsage = 2;   // the command line is wrong

// Runs one command line (without the program name). Results go to `out`,
// messages to `err`. Allegro must be installed (a system driver is not
// needed). A run loads its game into a record of its own and reads
// duzuva.ini for itself: it never touches the game model, the editing
// state, the palette view, the preferences or the configuration of the
// process. The current directory, the file places and the prompt responder,
// which a run moves, are as before when it returns.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same for the installed program at `programPath`: a directory without
// drivers/ works in the user's home of the program (model/file_places.h),
// with FILE and PATH operands taken relative to the directory the run was
// started in (or --dir).
int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::string& programPath);

// The text of --help.
std::string BatchHelpText();
