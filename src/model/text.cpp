/*
 * Compares names, cuts and joins paths, and formats text, with no state kept between calls. The
 * extension tests build on EqualsFolded, which folds one character at a time and so ignores the
 * locale.
 */
#include "model/text.h"

#include <cstdarg>
#include <cstdio>

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool HasExtension(std::string_view name, std::string_view extension) {
    return name.size() >= extension.size() && EqualsFolded(name.substr(name.size() - extension.size()), extension);
}

bool HasIniExtension(std::string_view name) { return HasExtension(name, ".ini"); }

std::string FileNamePart(std::string_view path, std::string_view separators) {
    const size_t cut = path.find_last_of(separators);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string DirectoryOf(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) return ".";
    // For "/a.bmp" the cut is 0, and the part before it would be empty, which names no directory.
    if (cut == 0) return "/";
    return std::string(path.substr(0, cut));
}

std::string ForwardSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string WithSeparator(std::string dir) {
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
    return dir;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy, taken beforehand.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (n > 0) {
        // vsnprintf also writes a closing zero: "abc" gives n = 3, needs 4 bytes, and is then cut
        // back to 3. An error or empty result leaves the text empty.
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return text;
}
