// What the driver reader says under its messages: where in the driver file
// a problem is (the file, the section and key, the line as an editor counts
// it), and the checks that a value is a whole number at all.
#pragma once

#include <string>
#include <string_view>

class DriverKeys;

// A whole number as get_config_int reads one, and nothing after it: an
// optional sign, then decimal digits, 0x and hexadecimal digits, or 0 and
// octal digits. "x3", "3x2", "09" and "" are not.
bool IsWholeInteger(std::string_view text);
// A whole decimal number: an optional sign and decimal digits only.
bool IsWholeDecimal(std::string_view text);

// The line of `key` in `section` as an editor numbers it (from 1, a CR LF
// pair one line break), 0 when the file has no such key.
int KeyLineNumber(const DriverKeys& keys, std::string_view section, std::string_view key);

// "<file> [section] key, line n", leaving out what is not known (an empty
// file, a null key, a line the file does not have).
std::string DriverPlace(const DriverKeys& keys, const std::string& file, const char* section,
                        const char* key);
