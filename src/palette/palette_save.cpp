/*
 * Turns the palette groups of a game into numbered text values and puts them into its driver file.
 * A change enters through StorePaletteGroup, which updates the undo history and the model first
 * and then saves the whole set. Saving builds the keys, lets Allegro's configuration code edit a
 * scratch copy of the driver file, checks that copy by reading it back, and only then replaces the
 * real file. A failed save therefore leaves the new colours in memory and the old file on disk.
 */
#include "palette/palette_save.h"
#include "model/file_places.h"
#include "model/plain_files.h"

#include <allegro.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "model/editor_state.h"
#include "model/prompts.h"
#include "model/safe_file.h"
#include "palette/palette_view.h"
#include "undo/history.h"
#include "model/text.h"

namespace {

constexpr const char* kPaletteSection = "Palette";

// A last line without a newline counts too: "a\nb" has 2 lines.
size_t LineCount(const std::string& text) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;
    return lines;
}

// The library reads a value without its trailing blanks.
std::string AsRead(std::string value) {
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

// A private copy of the driver file that the library's configuration writer
// edits; removed when it goes.
class ScratchCopy {
public:
    ~ScratchCopy() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    bool Create(const std::string& text) {
        std::error_code ec;
        std::string name = (std::filesystem::temp_directory_path(ec) / "duzuva-driver-XXXXXX").string();
        if (ec) name = "/tmp/duzuva-driver-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) return false;
        // Set as soon as the file exists, so the destructor removes it even when a write below
        // fails.
        path_ = name;
        const char* at = text.data();
        size_t left = text.size();
        // write may take fewer bytes than asked for, so the loop goes on from where it stopped.
        while (left > 0) {
            const ssize_t n = write(fd, at, left);
            if (n <= 0) {
                close(fd);
                return false;
            }
            at += n;
            left -= static_cast<size_t>(n);
        }
        return close(fd) == 0;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The library's writer keeps every line of the file, each key as
// "name = value", and tells nobody when it fails: a copy it wrote whole has
// at least as many lines as the original, ends its last line, and reads
// back every key that was set.
bool WrittenWhole(const std::string& original, const std::string& edited, const std::string& path,
                  const std::vector<PaletteKey>& keys, const std::vector<std::string>& gone) {
    if (edited.empty() || edited.back() != '\n') return false;
    // Each removed key may take one line with it: with 40 lines before and 2 keys gone, 38 are
    // still enough.
    if (LineCount(edited) + gone.size() < LineCount(original)) return false;
    bool all = true;
    push_config_state();
    set_config_file(path.c_str());
    for (const PaletteKey& k : keys) {
        // The nullptr default tells a missing key from one with an empty value.
        const char* now = get_config_string(kPaletteSection, k.key.c_str(), nullptr);
        if (!now || AsRead(k.value) != now) all = false;
    }
    for (const std::string& key : gone)
        if (get_config_string(kPaletteSection, key.c_str(), nullptr)) all = false;
    pop_config_state();
    return all;
}

// The number starts after the 7 letters of "Palette": "Palette12" gives 12. Without keys the
// result is 0, so the search for leftover keys starts at Palette1.
int LastKeyNumber(const std::vector<PaletteKey>& keys) {
    int last = 0;
    for (const PaletteKey& k : keys) last = std::max(last, std::atoi(k.key.c_str() + 7));
    return last;
}

void CannotWrite(const std::string& path) {
    const char* name = get_filename(path.c_str());
    // A path that ends in a separator has an empty file name; the full path is shown then.
    ShowError("Palettes not saved: can't write %.60s", name && *name ? name : path.c_str());
}

}  // namespace

// Two colours (20,20,30) and (50,30,30) become "2 20 20 30  50 30 30  ". The reserve allows 13
// characters a colour: three components of up to three digits and four blanks.
std::string PaletteValueText(const PaletteColor* colors, int count) {
    std::string text;
    text.reserve(static_cast<size_t>(count) * 13 + 10);
    char number[16];
    std::snprintf(number, sizeof number, "%d ", count);
    text += number;
    for (int c = 0; c < count; ++c) {
        std::snprintf(number, sizeof number, "%d ", colors[c].r);
        text += number;
        std::snprintf(number, sizeof number, "%d ", colors[c].g);
        text += number;
        std::snprintf(number, sizeof number, "%d  ", colors[c].b);
        text += number;
    }
    return text;
}

bool PaletteFitsDriverFile(int planes) {
    // One number for the count and three for each colour: 4 planes need 3 * 16 + 1 = 49. The range
    // test comes first, so the shift never gets a negative or oversized planes.
    return planes >= 0 && planes < kPaletteGroups && 3 * (1 << planes) + 1 <= kMaxPaletteNumbers;
}

std::vector<PaletteKey> PaletteKeys(const std::array<std::vector<PaletteColor>, kPaletteGroups>& palettes,
                                    const std::array<int32_t, kPaletteGroups>& counts) {
    std::vector<PaletteKey> keys;
    // The number runs on across groups: when 2 palettes of one group are followed by 3 of the
    // next, the second group gets Palette3 to Palette5. A group that is skipped uses up no
    // numbers.
    int number = 1;
    for (int p = 0; p < kPaletteGroups; ++p) {
        if (!PaletteFitsDriverFile(p)) continue;
        const size_t colors = size_t{1} << p;
        for (int k = 0; k < counts[p]; ++k) {
            const size_t first = static_cast<size_t>(k) * colors;
            // The count may promise more than the group holds. With 16 colours a palette and 40
            // stored, the third would need 48, so the loop ends after two.
            if (first + colors > palettes[p].size()) break;
            char key[32];
            std::snprintf(key, sizeof key, "Palette%d", number);
            try {
                keys.push_back({key, PaletteValueText(palettes[p].data() + first, static_cast<int>(colors))});
            } catch (const std::bad_alloc&) {
                ShowAlert("Error", "Failed to save palette!", nullptr, "&Okay", nullptr, 'o', 0);
            }
            ++number;
        }
    }
    return keys;
}

bool WritePaletteKeys(const std::string& driverPath, const std::vector<PaletteKey>& keys) {
    const std::string path = ForwardSlashes(driverPath);

    // A driver file that vanished would come back holding nothing but the
    // palettes; a read-only one is refused before anything is written.
    std::string original;
    SafeFileWriter out(path);
    // Open stands last because it creates the new file; a missing or unreadable driver file ends
    // the test before that. On each later return without a commit, the destructor of out removes
    // the new file.
    if (!IsRegularFile(path) || !ReadWholeFile(path, original) || !out.Open()) {
        CannotWrite(path);
        return false;
    }

    ScratchCopy scratch;
    if (!scratch.Create(original)) {
        CannotWrite(path);
        return false;
    }
    // set_config_file replaces the current configuration, so the preferences are pushed first and
    // come back with the pop below.
    push_config_state();
    set_config_file(scratch.Path().c_str());
    for (const PaletteKey& k : keys) set_config_string(kPaletteSection, k.key.c_str(), k.value.c_str());
    // Keys that follow the last one written without a gap would be read as
    // palettes of the game next time; they are left only after an undone
    // Add Palette, and go.
    std::vector<std::string> gone;
    // Stops at the first missing number. If the last key written is Palette5 and the file also has
    // 6, 7 and 9, then 6 and 7 go and 9 stays.
    for (int n = LastKeyNumber(keys) + 1;; ++n) {
        const std::string key = "Palette" + std::to_string(n);
        if (!get_config_string(kPaletteSection, key.c_str(), nullptr)) break;
        // A null value makes Allegro remove the key.
        set_config_string(kPaletteSection, key.c_str(), nullptr);
        gone.push_back(key);
    }
    pop_config_state();  // writes the copy

    std::string edited;
    // The order matters: the copy is read only after the pop has written it, and the target is
    // replaced only once the copy has passed the check.
    if (!ReadWholeFile(scratch.Path(), edited) || !WrittenWhole(original, edited, scratch.Path(), keys, gone) ||
        !out.Write(edited) || !out.Commit()) {
        CannotWrite(path);
        return false;
    }
    return true;
}

bool SavePalettes(GameDriverRecord& game) {
    // A game made in memory (as tests make them) has no file to write.
    if (!game.GameLoaded || game.DriverPath.empty()) return false;
    // A driver of the installed pack is written as the user's own copy.
    if (std::string error; !MakeDriverWritable(game.DriverPath, error)) {
        ShowError("%s", error.c_str());
        return false;
    }
    // All groups are written, not just the changed one, because a palette added to a group shifts
    // the numbers of those in later groups.
    const std::vector<PaletteKey> keys = PaletteKeys(game.Palettes, game.PaletteCounts);
    return WritePaletteKeys(game.DriverPath, keys);
}

bool SavePalettes() { return SavePalettes(GameDriver); }

bool StorePaletteGroup(GameDriverRecord& game, int planes, std::vector<PaletteColor> colors) {
    if (planes < 0 || planes >= kPaletteGroups) return false;
    const size_t size = size_t{1} << planes;
    // Drops an incomplete palette at the end: 40 colours at 4 planes become 32.
    colors.resize(colors.size() / size * size);
    {
        // One step of the edit history: every palette that differs or is new.
        UndoStep step(HistoryOf(game));
        // A reference into the model, so the comparison has to be finished before the group is
        // replaced below.
        const auto& old = game.Palettes[planes];
        const int oldCount = game.PaletteCounts[planes];
        for (size_t k = 0; k * size < colors.size(); ++k) {
            // A palette is the same only if the old count includes it, the old group holds all its
            // colours, and r, g and b match; filler is ignored.
            const bool same = static_cast<int>(k) < oldCount && (k + 1) * size <= old.size() &&
                              std::equal(colors.begin() + static_cast<long>(k * size),
                                         colors.begin() + static_cast<long>((k + 1) * size),
                                         old.begin() + static_cast<long>(k * size),
                                         [](const PaletteColor& a, const PaletteColor& b) {
                                             return a.r == b.r && a.g == b.g && a.b == b.b;
                                         });
            if (!same) step.Palette(planes, static_cast<int>(k));
        }
        // The count is taken before the move, which leaves colors without its contents.
        game.PaletteCounts[planes] = static_cast<int32_t>(colors.size() / size);
        game.Palettes[planes] = std::move(colors);
    }
    // Saving comes before the size test, so the groups that fit reach the file even when this one
    // cannot be stored there.
    if (!SavePalettes(game)) return false;
    if (!PaletteFitsDriverFile(planes)) {
        ShowError("Palettes of %d colours can't be saved", static_cast<int>(size));
        return false;
    }
    return true;
}

bool StorePaletteGroup(int planes, std::vector<PaletteColor> colors) {
    return StorePaletteGroup(GameDriver, planes, std::move(colors));
}

int AddPalette() {
    if (!GameDriver.GameLoaded) return D_O_K;
    const int p = CurrentPlanes();
    if (p < 0) return D_O_K;
    const size_t c = size_t{1} << p;
    const auto& group = GameDriver.Palettes[p];
    const size_t shown = static_cast<size_t>(EditorState.CurrentPalette) * c;
    // The shown palette must lie wholly within the group, since it is the source of the copy.
    if (EditorState.CurrentPalette < 0 || shown + c > group.size()) return D_O_K;
    std::vector<PaletteColor> grown;
    try {
        // Room for both parts is asked for up front. The larger group is built apart from the
        // model, so running out of memory here changes nothing.
        grown.reserve(group.size() + c);
        grown = group;
        grown.insert(grown.end(), group.begin() + static_cast<long>(shown),
                     group.begin() + static_cast<long>(shown + c));
    } catch (const std::bad_alloc&) {
        ShowAlert("", "Can't create new palette", nullptr, "&Okay", nullptr, 'o', 0);
        return D_O_K;
    }
    // The result is not needed: the group has grown in memory even if saving failed, so its last
    // palette can be shown either way.
    StorePaletteGroup(p, std::move(grown));
    ShowPalette(GameDriver.PaletteCounts[p] - 1);
    return D_REDRAW;
}
