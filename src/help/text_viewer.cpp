/*
 * Finds a help text on disk, reads it whole into one buffer and shows it in a modal Allegro
 * dialog. ShowTextFile runs the dialog only when LoadTextFile succeeds, while ShowText fills the
 * same buffer from a string. The title, the buffer and the dialog table are shared by both ways
 * in, so a new text replaces the old one. The text box holds a bare pointer into the buffer, which
 * is why ReleaseTextFile points it back at an empty string when the buffer is dropped.
 */
#include "help/text_viewer.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "model/file_places.h"
#include "model/prompts.h"
#include "widgets/widgets.h"

namespace fs = std::filesystem;

namespace {

char g_title[kMaxViewerTitle + 1] = "";
// The file's bytes and a terminating zero, owned while the viewer runs.
std::vector<char> g_text;
char g_emptyText[1] = "";

// The objects stand in the order of TextViewerObject, because the code indexes the table by those
// names. The entry with a null procedure ends the table for Allegro.
DIALOG g_dialog[kViewerObjectCount + 1] = {
    {ShadowBoxProc, 0, 0, 315, 236, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {CenteredTextProc, 152, 6, 1, 1, 1, 3, 0, 0, 0, 0, g_title, nullptr, nullptr},
    {d_textbox_proc, 5, 15, 305, 195, 1, 3, 0, 0, 0, 0, g_emptyText, nullptr, nullptr},
    {ButtonProc, 231, 216, 80, 16, 1, 3, 'o', D_EXIT, 0, 0, const_cast<char*>("&OK"), nullptr,
     nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

// Only A to Z change, whatever the locale, so names that differ in the case of an accented letter
// do not match.
std::string Lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// The entry of `dir` named `name` in any letter case that `wanted` accepts:
// the exact name first, then the first other spelling in byte order.
template <typename Wanted>
std::string FindEntry(const fs::path& dir, const std::string& name, Wanted wanted) {
    std::error_code ec;
    const fs::path exact = dir / name;
    if (wanted(exact)) return exact.generic_string();
    std::string best;
    const std::string lower = Lower(name);
    // An empty `dir` means the current directory, which the iterator needs spelled "."; results
    // are still built from `dir`, so they carry no "./". increment(ec) ends the loop on an error
    // where ++ would throw.
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (Lower(entry) != lower || !wanted(dir / entry)) continue;
        // Directory order is unspecified, so the smallest spelling is kept to make the choice
        // repeatable: of README.TXT and Readme.txt the first wins, as 'E' sorts before 'e'.
        if (best.empty() || entry < best) best = entry;
    }
    return best.empty() ? std::string() : (dir / best).generic_string();
}

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// What the viewer counts as a file: anything that exists and is no directory.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec) && !fs::is_directory(p, ec);
}

bool ReadFailed(const char* problem, const std::string& path) {
    ShowAlert(problem, "Could not load file:", path.c_str(), "Continue", nullptr, 0, 0);
    ReleaseTextFile();
    return false;
}

}  // namespace

DIALOG* TextViewerDialog() { return g_dialog; }

// A help directory that lacks the file does not end the search; each place is tried until one
// gives a file.
std::string HelpFilePath(const std::string& name) {
    const std::string dir = FindEntry(fs::path(), kHelpDirectory, IsDirectory);
    if (!dir.empty()) {
        const std::string inDir = FindEntry(fs::path(dir), name, IsFile);
        if (!inDir.empty()) return inDir;
    }
    const std::string here = FindEntry(fs::path(), name, IsFile);
    if (!here.empty()) return here;
    // An installed program's own texts, when the working directory has none.
    if (const std::string installed = InstalledHelpDir(); !installed.empty()) {
        const std::string shared = FindEntry(fs::path(installed), name, IsFile);
        if (!shared.empty()) return shared;
    }
    return name;
}

void ReleaseTextFile() {
    g_text.clear();
    // clear() alone would keep the memory allocated.
    g_text.shrink_to_fit();
    g_dialog[kViewerText].dp = g_emptyText;
}

// A missing file leaves the previous text and title in place; every later failure leaves the
// viewer empty.
bool LoadTextFile(const char* title, const std::string& path, int64_t limit) {
    g_dialog[kViewerText].d2 = 0;  // scrolled to the first line
    if (!exists(path.c_str())) {
        ShowAlert("Could not find file:", path.c_str(), "", "Continue", nullptr, 0, 0);
        return false;
    }
    ReleaseTextFile();
    std::snprintf(g_title, sizeof g_title, "%s", title ? title : "");

    const int64_t size = file_size_ex(path.c_str());
    if (size < 0 || size > limit) return ReadFailed("Memory allocation error!", path);
    try {
        // The extra byte gives even an empty file a terminated string to point at.
        g_text.assign(static_cast<size_t>(size) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return ReadFailed("Memory allocation error!", path);
    }
    // Binary mode: line ends stay as the file has them.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return ReadFailed("File access error!", path);
    const size_t got = std::fread(g_text.data(), 1, static_cast<size_t>(size), file);
    // The error flag has to be read before fclose, after which `file` is no longer valid.
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) return ReadFailed("File access error!", path);
    g_text[got] = '\0';  // a file that shrank meanwhile ends early
    g_dialog[kViewerText].dp = g_text.data();
    return true;
}

namespace {
void RunViewer() {
    centre_dialog(g_dialog);
    set_dialog_color(g_dialog, kKitText, kKitFace);
    // The focus starts on the text box, so the keys scroll at once.
    do_dialog(g_dialog, kViewerText);
    ReleaseTextFile();
}
}  // namespace

void ShowTextFile(const char* title, const std::string& path) {
    if (LoadTextFile(title, path)) RunViewer();
}

void ShowText(const char* title, const std::string& text) {
    ReleaseTextFile();
    g_dialog[kViewerText].d2 = 0;
    std::snprintf(g_title, sizeof g_title, "%s", title ? title : "");
    // The text box reads a C string, so a zero byte inside `text` would end what is shown.
    g_text.assign(text.begin(), text.end());
    g_text.push_back('\0');
    g_dialog[kViewerText].dp = g_text.data();
    RunViewer();
}
