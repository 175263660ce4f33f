/*
 * Palettes are turned into numbered keys of the driver file and saved through a checked edit.
 * StorePaletteGroup changes the game in memory within one undo step, then calls SavePalettes,
 * which makes the driver writable and passes all the groups to WritePalettes. There SetPaletteKeys
 * fills the edit and returns the check that Commit uses to compare the text read back with the
 * file's own model carrying the new palettes. AddPalette enters this path with a group grown by
 * one copy. A failed save does not take the change in memory back.
 */
#include "drivers/palette_save.h"

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "drivers/driver_writer.h"
#include "model/editor_state.h"
#include "model/file_places.h"
#include "model/plain_files.h"
#include "model/prompts.h"
#include "model/safe_file.h"
#include "palette/palette_view.h"
#include "undo/history.h"
#include "model/text.h"

namespace {

constexpr const char* kPaletteSection = "Palette";

void CannotWrite(const std::string& path) {
    ShowError("Palettes not saved: can't write %.60s", FileNamePart(path).c_str());
}

}  // namespace

std::string PaletteValueText(const PaletteColor* colors, int count) {
    std::string text;
    // Thirteen characters a colour: three numbers of up to three digits and four spaces. It is
    // only a reservation; the string can still grow.
    text.reserve(static_cast<size_t>(count) * 13 + 10);
    char number[16];
    std::snprintf(number, sizeof number, "%d ", count);
    text += number;
    for (int c = 0; c < count; ++c) {
        std::snprintf(number, sizeof number, "%d ", colors[c].r);
        text += number;
        std::snprintf(number, sizeof number, "%d ", colors[c].g);
        text += number;
        // Two spaces close each colour: the colours 1 2 3 and 4 5 6 give "2 1 2 3  4 5 6  ", the
        // count first.
        std::snprintf(number, sizeof number, "%d  ", colors[c].b);
        text += number;
    }
    return text;
}

bool PaletteFitsDriverFile(int planes) {
    // One number for the count and three for each colour: 4 planes need 3 * 16 + 1 = 49. The range
    // tests come first so that the shift never sees a negative or oversized count.
    return planes >= 0 && planes < kPaletteGroups && 3 * (1 << planes) + 1 <= kMaxPaletteNumbers;
}

std::vector<PaletteKey> PaletteKeys(const PaletteGroups& palettes,
                                    const std::array<int32_t, kPaletteGroups>& counts) {
    std::vector<PaletteKey> keys;
    // Numbering runs on across the groups, smallest palettes first: two palettes of 4 colours and
    // one of 16 become Palette1, Palette2 and Palette3. A group that does not fit uses up no
    // number.
    int number = 1;
    for (int p = 0; p < kPaletteGroups; ++p) {
        if (!PaletteFitsDriverFile(p)) continue;
        const size_t colors = size_t{1} << p;
        for (int k = 0; k < counts[p]; ++k) {
            const size_t first = static_cast<size_t>(k) * colors;
            // Ends the group when its colours run out before its count does, so no partial palette
            // is written.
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

DriverFileEdit::Check SetPaletteKeys(DriverFileEdit& edit, const PaletteGroups& palettes,
                                     const std::array<int32_t, kPaletteGroups>& counts) {
    const std::vector<PaletteKey> keys = PaletteKeys(palettes, counts);
    for (const PaletteKey& k : keys) edit.SetKey(kPaletteSection, k.key, k.value);
    // Keys that follow the last one written without a gap would be read as
    // palettes of the game next time; they are left only after an undone
    // Add Palette, and go.
    for (size_t n = keys.size() + 1;; ++n) {
        const std::string key = "Palette" + std::to_string(n);
        // Stops at the first number the file lacks: with three palettes written and Palette1 to
        // Palette5 and Palette7 in the file, 4 and 5 go and 7 stays.
        if (!edit.Before().KeyLine(kPaletteSection, key)) break;
        edit.RemoveKey(kPaletteSection, key);
    }
    auto meant = std::make_shared<GameDriverRecord>();
    std::string reason;
    if (!ReadBackModel(edit.Before(), *meant, reason)) {
        // A file that did not read before the edit is refused whatever the new text holds, and the
        // added word tells the user that the trouble was there already.
        reason += " (already)";
        return [reason](const DriverKeys&, std::string& why) { return why = reason, false; };
    }
    // The file as it was with every palette that can be saved in its place.
    for (int p = 0; p < kPaletteGroups; ++p) {
        // Groups skipped here are still compared, with the file's earlier reading as the expected
        // one.
        if (!PaletteFitsDriverFile(p) || counts[p] < 1) continue;
        // Three palettes of 4 planes make 3 << 4 = 48 colours; the smaller of this and the stored
        // size is copied, so the range cannot pass the end of the group.
        const size_t colors = static_cast<size_t>(counts[p]) << p;
        meant->PaletteCounts[p] = counts[p];
        meant->Palettes[p].assign(palettes[p].begin(), palettes[p].begin() + static_cast<long>(
                                                                               std::min(colors, palettes[p].size())));
    }
    // std::function needs a copyable callable; the shared pointer lets copies of the check use one
    // model.
    return [meant = std::move(meant)](const DriverKeys& after, std::string& why) {
        GameDriverRecord read;
        if (!ReadBackModel(after, read, why)) return false;
        why = ModelDifference(*meant, read);
        return why.empty();
    };
}

bool WritePalettes(const std::string& driverPath, const PaletteGroups& palettes,
                   const std::array<int32_t, kPaletteGroups>& counts) {
    // A driver file that vanished would come back holding nothing but the
    // palettes; a read-only one is refused before anything is written.
    DriverFileEdit edit;
    std::string error;
    if (!IsRegularFile(ForwardSlashes(driverPath)) || !edit.Load(driverPath, error)) {
        CannotWrite(driverPath);
        return false;
    }
    bool refused = false;
    // SetPaletteKeys runs as an argument, so the edit already holds the new keys when Commit
    // starts to build the text.
    if (!edit.Commit("the new palettes", SetPaletteKeys(edit, palettes, counts), error, &refused)) {
        // A refusal has its reason in `error` and shows it; a failed write gets the same message
        // as an unreadable file.
        if (refused)
            ShowError("%s", error.c_str());
        else
            CannotWrite(driverPath);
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
    return WritePalettes(game.DriverPath, game.Palettes, game.PaletteCounts);
}

bool SavePalettes() { return SavePalettes(GameDriver); }

// True means the group is in memory and in the file. False may still leave the new colours in
// memory, since they are stored before the save is tried.
bool StorePaletteGroup(GameDriverRecord& game, int planes, std::vector<PaletteColor> colors) {
    if (planes < 0 || planes >= kPaletteGroups) return false;
    const size_t size = size_t{1} << planes;
    // Rounds down to whole palettes: 35 colours in a group of 16 become 32.
    colors.resize(colors.size() / size * size);
    {
        // One step of the edit history: every palette that differs or is new.
        UndoStep step(HistoryOf(game));
        const auto& old = game.Palettes[planes];
        const int oldCount = game.PaletteCounts[planes];
        for (size_t k = 0; k * size < colors.size(); ++k) {
            // The count and size tests come before the comparison, which would otherwise read past
            // the old colours when the group grows.
            const bool same = static_cast<int>(k) < oldCount && (k + 1) * size <= old.size() &&
                              std::equal(colors.begin() + static_cast<long>(k * size),
                                         colors.begin() + static_cast<long>((k + 1) * size),
                                         old.begin() + static_cast<long>(k * size),
                                         [](const PaletteColor& a, const PaletteColor& b) {
                                             return a.r == b.r && a.g == b.g && a.b == b.b;
                                         });
            // Named to the step while the record still holds the old colours and count; the
            // assignments below must stay after this loop.
            if (!same) step.Palette(planes, static_cast<int>(k));
        }
        game.PaletteCounts[planes] = static_cast<int32_t>(colors.size() / size);
        game.Palettes[planes] = std::move(colors);
    }
    // Saving comes before the size test, so the other groups reach the file even when this one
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
    // The palette shown must lie wholly inside the group, as it is the source of the copy.
    if (EditorState.CurrentPalette < 0 || shown + c > group.size()) return D_O_K;
    std::vector<PaletteColor> grown;
    try {
        // The copy is grown apart from the game, so running out of memory leaves the group as it
        // was. The iterators inserted come from `group`, not from the vector being enlarged.
        grown.reserve(group.size() + c);
        grown = group;
        grown.insert(grown.end(), group.begin() + static_cast<long>(shown),
                     group.begin() + static_cast<long>(shown + c));
    } catch (const std::bad_alloc&) {
        ShowAlert("", "Can't create new palette", nullptr, "&Okay", nullptr, 'o', 0);
        return D_O_K;
    }
    StorePaletteGroup(p, std::move(grown));
    // The count was raised by StorePaletteGroup, so count - 1 is the new palette; it is shown even
    // when saving failed.
    ShowPalette(GameDriver.PaletteCounts[p] - 1);
    return D_REDRAW;
}
