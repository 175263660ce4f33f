// Adding a layout to a driver file: "GfxDecodes" in [Layout] raised by one
// and a new "Decode%d" section for the layout at the end; every other line,
// comment and line ending stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DriverLayout {
    int32_t width = 0, height = 0, total = 0, planes = 0, start = 0, charincrement = 0;
    std::vector<int32_t> planeoffsets, xoffsets, yoffsets;
};

// The driver text `text` with `layout` added as layout number `number`
// (the old count plus one). False when the text has no "GfxDecodes" with a
// count of 1 or more in its [Layout] section, when it holds kMaxLayouts
// layouts already (`number` is then above kMaxLayouts), or when it has a
// section of the new layout's number already (`number` then tells which).
bool AppendLayoutToDriverText(const std::string& text, const DriverLayout& layout, std::string& out,
                              int& number);

// The same on the file at `path`, written through a new file and a rename.
// False, with `error` saying why, when the file cannot be read, holds no
// layout count, or cannot be written; the file is then unchanged.
bool AppendLayoutToDriverFile(const std::string& path, const DriverLayout& layout, int& number,
                              std::string& error);

// One ROM file of a new driver, laid after the one before it.
struct PlainRomEntry {
    std::string name;  // a file name, at most 19 characters
    int32_t size = 0;
};

// The text of a new driver file for a game of one layout whose ROM files lie
// one after another in the image.
std::string NewDriverText(const std::string& description, const DriverLayout& layout, int orientation,
                          const std::vector<PlainRomEntry>& roms);
