// The entry point of duzuva-batch: the library without a system driver, then
// the command line.
#include <allegro.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "model/file_places.h"

int main(int argc, char** argv) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // Texts are single bytes, as in the editor.
    set_uformat(U_ASCII);
    set_color_depth(8);
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = RunBatchProgram(args, std::cout, std::cerr, RunningProgramPath(argv[0]));
    // What was asked for is the output: when it cannot be written, the run
    // has failed.
    std::cout.flush();
    if (!std::cout && status == kBatchOk) {
        std::cerr << "duzuva-batch: cannot write standard output\n";
        status = kBatchFailed;
    }
    return status;
}
