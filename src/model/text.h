// Small text helpers every level shares: letter case, file names and paths,
// printf-style formatting.
#pragma once

#include <string>
#include <string_view>

// ASCII letters only: the names of sections, keys and files compare so.
char FoldCase(char c);
bool EqualsFolded(std::string_view a, std::string_view b);

// Whether the name ends in `extension` (".png") in any letter case.
bool HasExtension(std::string_view name, std::string_view extension);
// "x.ini", "X.INI", "a.b.Ini": the name ends in ".ini" in any letter case.
bool HasIniExtension(std::string_view name);

// The part of `path` after its last separator (by default '/', '\' or ':',
// as a user or a driver file may write a path).
std::string FileNamePart(std::string_view path, std::string_view separators = "/\\:");

// The directory a chosen file lies in, to start the file selector in next
// time: the path without its last component, "." when it has no directory
// part, "/" for a file at the root. Both '/' and '\' separate.
std::string DirectoryOf(std::string_view path);

// Every '\' turned into '/': paths are built with '/', but users and driver
// files may write either.
std::string ForwardSlashes(std::string path);
// The directory with a separator after it, unless it already ends in '/' or
// '\'; an empty text becomes the root, "/".
std::string WithSeparator(std::string dir);

// printf into a std::string of whatever length the text needs.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
