/*
 * Gathers raw ROM files picked by hand into one set, in the order chosen. ChooseRawRomFiles loops
 * over the file prompt and hands each path to AddRawRomFile, which checks the name, reads the file
 * and appends its bytes to the shared image, so a file starts there at the sum of the sizes before
 * it.
 */
#include "rom/raw_rom_files.h"

#include "model/plain_files.h"
#include "model/prompts.h"
#include "model/text.h"

bool AddRawRomFile(RawRomSet& set, const std::string& path, std::string& error) {
    RawRomFile file;
    file.path = path;
    file.name = FileNamePart(path, "/");
    // Messages name the end of the path, which is what fits a box.
    const std::string tail = path.size() > 24 ? path.substr(path.size() - 24) : path;
    if (file.name.empty() || !IsRegularFile(path)) return error = tail + " is not a file", false;
    if (file.name.size() > kMaxRomName)
        return error = Format("ROM names hold at most %d characters", static_cast<int>(kMaxRomName)), false;
    // The name is a token of the driver's ROM entry.
    if (file.name.find_first_of(" \t\v\f\r\n:\\") != std::string::npos || file.name[0] == '#')
        return error = "A ROM name cannot hold blanks, : or \\, nor begin with #", false;
    // Names alone are compared, so files of the same name from two directories clash.
    for (const RawRomFile& f : set.files)
        if (f.name == file.name) return error = file.name + " is chosen already", false;
    if (!ReadWholeFile(path, file.bytes, kMaxRawImage) || file.bytes.empty() ||
        set.image.size() + file.bytes.size() > kMaxRawImage)
        return error = "Cannot read " + file.name, false;
    // The set is first touched here, after the last check, so a refused file leaves files and
    // image in step.
    set.image.insert(set.image.end(), file.bytes.begin(), file.bytes.end());
    set.files.push_back(std::move(file));
    return true;
}

bool ChooseRawRomFiles(RawRomSet& set) {
    set = RawRomSet();
    std::string path;
    for (;;) {
        const char* title = set.files.empty() ? "Choose a raw ROM file" : "Choose the next ROM file";
        if (!SelectFile(title, path, nullptr)) break;
        std::string error;
        if (!AddRawRomFile(set, path, error)) {
            ShowError("%s", error.c_str());
            // Back to the file prompt with the files so far kept; cancelling there ends the loop.
            continue;
        }
        if (ShowAlert("Add another ROM file", "after this one?", nullptr, "&Yes", "&No", 'y', 'n') != 1) break;
    }
    return !set.files.empty();
}
