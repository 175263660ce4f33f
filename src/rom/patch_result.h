// What a run over a game's patches did: the files it made, the ROM files it
// could not do, and one line for the user per problem. The editor shows the
// lines in a text box, duzuva-batch prints them and takes its exit status
// from `failed`.
#pragma once

#include <string>
#include <vector>

struct PatchResult {
    std::vector<std::string> made;    // patch files written, or ROM files rebuilt
    std::vector<std::string> failed;  // ROM names that could not be done, each once
    std::vector<std::string> lines;   // the problems, in the order they were met

    bool ok() const { return failed.empty(); }
    // Records a problem line; with a ROM name the ROM counts as failed.
    void Problem(std::string line, const std::string& rom = "") {
        lines.push_back(std::move(line));
        if (rom.empty()) return;
        for (const std::string& f : failed)
            if (f == rom) return;
        failed.push_back(rom);
    }
    // All the lines, each ended by a newline.
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines) text += line + '\n';
        return text;
    }
};
