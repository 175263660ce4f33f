// What the tests of duzuva-batch share: a run in-process with its status and
// both streams, and a copy of the demo game to run it on.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"

namespace test {

inline const std::filesystem::path kSource = DUZUVA_SOURCE_DIR;
inline const std::vector<std::string> kDemoRoms = {"font.bin", "spr_even.bin", "spr_odd.bin", "tiles.bin"};

struct BatchResult {
    int status;
    std::string out, err;
};

inline BatchResult Batch(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunBatch(args, out, err);
    return {status, out.str(), err.str()};
}

// The demo game in `dir`: its driver and ROM files.
inline void CopyDemo(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "drivers");
    fs::create_directories(dir / "demo");
    fs::copy_file(kSource / "demo/drivers/demo.ini", dir / "drivers/demo.ini");
    for (const std::string& rom : kDemoRoms) fs::copy_file(kSource / "demo/demo" / rom, dir / "demo" / rom);
}

}  // namespace test
