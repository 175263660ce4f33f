// The help texts and their viewer: a plain text file read whole and shown in
// a scrolling text box.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

// The help files and the directory that holds them. Each name is looked up
// in that directory first, then in the current directory, in any letter
// case (an exact lower-case match wins).
constexpr const char* kHelpDirectory = "txt";
constexpr const char* kReadmeFile = "readme.txt";
constexpr const char* kWhatsNewFile = "whatsnew.txt";

constexpr size_t kMaxViewerTitle = 46;
// A text larger than this is refused as too large to load.
constexpr int64_t kMaxTextFileSize = int64_t{64} << 20;

enum TextViewerObject {
    kViewerFrame = 0,
    kViewerTitle = 1,
    kViewerText = 2,
    kViewerOk = 3,
    kViewerObjectCount = 4
};

// The path of help file `name` ("readme.txt"): txt/<name> when that file
// exists, else <name> in the current directory, each part matched without
// regard to letter case. When neither exists, `name` itself, for the alert.
std::string HelpFilePath(const std::string& name);

// Shows the file at `path` under `title` (at most kMaxViewerTitle characters)
// until the user closes the viewer. A missing or unreadable file gives an
// alert instead.
void ShowTextFile(const char* title, const std::string& path);

// Shows `text` under `title` in the same viewer, scrolled to the top, until
// the user closes it.
void ShowText(const char* title, const std::string& text);

// The steps of ShowTextFile before the dialog runs: the viewer scrolled to
// the top, the title set and the file read into the text box. False, after
// its alert, when the file is missing, too large or cannot be opened.
bool LoadTextFile(const char* title, const std::string& path,
                  int64_t limit = kMaxTextFileSize);

// Releases the text that LoadTextFile read.
void ReleaseTextFile();

// The viewer dialog (kViewerObjectCount objects and the end marker).
DIALOG* TextViewerDialog();
