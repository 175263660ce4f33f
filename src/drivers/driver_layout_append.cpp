/*
 * Adds one graphics layout to a game record, to driver text or to a driver file. AddLayoutToGame
 * defines the change in memory. AppendLayout applies it to a record read from the unedited text,
 * stages the matching keys, and returns a check that compares this expected record with what the
 * edited text reads back as. The text and file functions both go through that pair. AddLayout also
 * tries the layout on a scratch record first and changes the caller's game only once the file is
 * committed, so a refusal leaves both sides alike.
 */
#include "drivers/driver_layout_append.h"

#include <algorithm>

#include "model/file_places.h"
#include "model/text.h"

namespace {

// Puts one space between numbers and none at the ends: {0, 8, 16} becomes "0 8 16". An empty
// vector gives an empty value, which DriverKeys counts as absent.
std::string List(const std::vector<int32_t>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? " " : "") + std::to_string(values[i]);
    return out;
}

std::string SectionName(int number) { return "Decode" + std::to_string(number); }

}  // namespace

DriverKeyValues LayoutSectionKeys(const DriverLayout& l) {
    return {{"width", std::to_string(l.width)},
            {"height", std::to_string(l.height)},
            {"total", std::to_string(l.total)},
            {"planes", std::to_string(l.planes)},
            {"start", std::to_string(l.start)},
            {"charincrement", std::to_string(l.charincrement)},
            {"planeoffsets", List(l.planeoffsets)},
            {"xoffsets", List(l.xoffsets)},
            {"yoffsets", List(l.yoffsets)}};
}

bool AddLayoutToGame(GameDriverRecord& game, const DriverLayout& layout, std::string& reason) {
    // Both refusals come before the first write, so a false return leaves the game untouched. The
    // plane count must have passed here because it is used below as an array index and a shift
    // count.
    reason = LayoutProblem(layout);
    if (!reason.empty()) return false;
    if (game.GfxDecodes >= kMaxLayouts) {
        reason = Format("a driver holds at most %d layouts", kMaxLayouts);
        return false;
    }
    const int p = layout.planes;
    if (game.PaletteCounts[p] == 0) {
        // Four planes give 16 colours, eight give 256; in the larger group colour 17 repeats
        // DefaultPalette[1].
        const size_t colors = size_t{1} << p;
        game.Palettes[p].assign(colors, PaletteColor{});
        // As the driver reader starts a group: the table colours repeated.
        for (size_t c = 0; c < colors; ++c) game.Palettes[p][c] = DefaultPalette[c % 16];
        game.PaletteCounts[p] = 1;
    }
    GfxBank bank = BankOf(layout, game.Orientation);
    bank.hovered = NoSprite(bank);
    // The two vectors run in parallel, one entry per layout, so they must grow together. The count
    // is then taken from the vector's size, not incremented.
    game.GfxBanks.push_back(std::move(bank));
    game.GfxBanksExtra.push_back(DecodeOf(layout));
    game.GfxDecodes = static_cast<int32_t>(game.GfxBanks.size());
    return true;
}

DriverFileEdit::Check AppendLayout(DriverFileEdit& edit, const DriverLayout& layout, int& number) {
    auto before = std::make_shared<GameDriverRecord>();
    std::string reason;
    if (!ReadBackModel(edit.Before(), *before, reason)) {
        // Zero means the present text could not be read. AddLayout then skips its count
        // comparison, and this reason is the one reported.
        number = 0;
        reason += " (already)";
        return [reason](const DriverKeys&, std::string& why) { return why = reason, false; };
    }
    // Sections count from 1: a file with three layouts gets GfxDecodes = 4 and a section Decode4.
    number = before->GfxDecodes + 1;
    // What the file must read as afterwards: the same game with the layout added.
    if (!AddLayoutToGame(*before, layout, reason))
        return [reason](const DriverKeys&, std::string& why) { return why = reason, false; };
    edit.SetKey("Layout", "GfxDecodes", std::to_string(number));
    // A section of that number left from an earlier edit is not read (the
    // count stops before it); it becomes the new layout's.
    edit.SetSection(SectionName(number), LayoutSectionKeys(layout));
    // The check runs after this function has returned, so it keeps the expected record alive
    // itself. Any difference ModelDifference reports, in old layouts or the new one, becomes the
    // refusal.
    return [meant = std::move(before)](const DriverKeys& after, std::string& why) {
        GameDriverRecord read;
        if (!ReadBackModel(after, read, why)) return false;
        why = ModelDifference(*meant, read);
        return why.empty();
    };
}

bool AppendLayoutToDriverText(const std::string& text, const DriverLayout& layout, std::string& out,
                              int& number, std::string* reason) {
    DriverFileEdit edit;
    edit.Parse("", text);
    const DriverFileEdit::Check check = AppendLayout(edit, layout, number);
    const std::string refusal = edit.Refusal(check);
    if (!refusal.empty()) {
        if (reason) *reason = refusal;
        return false;
    }
    out = edit.Text();
    return true;
}

bool AppendLayoutToDriverFile(const std::string& path, const DriverLayout& layout, int& number,
                              std::string& error) {
    DriverFileEdit edit;
    // Set before loading, because a failed Load returns without reaching AppendLayout.
    number = 0;
    if (!edit.Load(path, error)) return false;
    return edit.Commit("the new layout", AppendLayout(edit, layout, number), error);
}

bool AddLayout(GameDriverRecord& game, const DriverLayout& layout, int& added, std::string& error) {
    // The game's side first: a layout the model cannot hold goes nowhere.
    GameDriverRecord probe;
    // Only what the limit check and BankOf use is copied. The probe has no banks, so its contents
    // afterwards mean nothing; just the verdict counts.
    probe.Orientation = game.Orientation;
    probe.GfxDecodes = game.GfxDecodes;
    std::string reason;
    if (!AddLayoutToGame(probe, layout, reason)) {
        error = "The layout cannot be added: " + reason;
        return false;
    }
    // A driver of the installed pack is written as the user's own copy.
    if (!MakeDriverWritable(game.DriverPath, error)) return false;
    DriverFileEdit edit;
    if (!edit.Load(game.DriverPath, error)) return false;
    int number = 0;
    DriverFileEdit::Check check = AppendLayout(edit, layout, number);
    // The file's own count is number - 1. With three layouts in the file and two in the game,
    // number is 4 where 3 is expected, and the replaced check makes Commit refuse.
    if (number != 0 && number != game.GfxDecodes + 1) {
        const std::string why = Format("it holds %d layouts, the game %d", number - 1, game.GfxDecodes);
        check = [why](const DriverKeys&, std::string& reason) { return reason = why, false; };
    }
    if (!edit.Commit("the new layout", check, error)) return false;
    // The result needs no test: the probe passed with the same layout and the same count.
    AddLayoutToGame(game, layout, reason);
    added = game.GfxDecodes - 1;
    return true;
}
