// Graphics layouts written in the emulator's notation: the eight members of
// a gfx_layout in braces (width, height, total, planes, plane offsets, x
// offsets, y offsets, increment), with RGN_FRAC(n,d) resolved against the
// size of the graphics image, STEP2/4/8/16/32(start, step) expanded, integer
// arithmetic on constants (+ - * / % and parentheses; decimal, 0x hex, or
// octal after a leading 0 as in C) and
// C comments ignored. Anything before the first brace ("static const
// gfx_layout name =") and a closing semicolon are allowed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/game_model.h"

struct NotationLayout {
    int32_t width = 0;
    int32_t height = 0;
    int32_t total = 0;
    GfxDecode decode;  // start 0; planes, increment and offsets from the text
};

// Reads `text` for an image of `imageBytes` bytes. On failure returns false
// with `error` naming the first member that could not be read, and leaves
// `out` unchanged.
bool ReadLayoutNotation(std::string_view text, int64_t imageBytes, NotationLayout& out,
                        std::string& error);

// Source text of several lines made into one that reads the same: each
// line comment ("//" to the end of its line) is dropped, since on one line
// it would swallow the members after it. The line ends stay, for the caller
// to turn into blanks.
std::string WithoutLineComments(std::string_view text);

// A list of numbers as a field or a driver key gives it: items apart by
// commas or blanks, with or without the braces of the notation; each item a
// constant, arithmetic on constants (a '+' or '-' after a blank goes on with
// the item before it: "0, -1" is two items, "0 -1" one) or STEPn(start,
// step). False, with `out` unchanged, when the text is not such a list, a
// value leaves the signed 32-bit range or the list holds more than
// `maxCount` numbers. An empty text is the empty list.
bool ReadNumberList(std::string_view text, size_t maxCount, std::vector<int32_t>& out);
