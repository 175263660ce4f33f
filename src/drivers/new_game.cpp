/*
 * A game is built from raw ROM files and one layout in three stages: questions, a check in memory,
 * then writing. WriteNewGame gathers the ROM files to copy, composes the driver text, and has the
 * driver writer read it back against a model built separately from the same layout and ROM list.
 * Only then does it make directories, copy the ROM files and commit the driver. NewDriverText and
 * MeantGame must place the ROMs alike, or the check refuses each such game.
 */
#include "drivers/new_game.h"

#include <cctype>
#include <memory>
#include <sstream>

#include "drivers/driver_layout_append.h"
#include "drivers/driver_scan.h"
#include "drivers/driver_writer.h"
#include "model/plain_files.h"
#include "model/prompts.h"
#include "model/safe_file.h"
#include "rom/game_paths.h"

namespace {

bool SameBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> there;
    // A file that cannot be read, or not within kMaxRawImage, counts as different, so the user is
    // asked before it is replaced.
    return ReadWholeFile(path, there, kMaxRawImage) && there == bytes;
}

bool AskOverwrite(const std::string& path) {
    return ShowAlert(path.c_str(), "exists already. Overwrite it?", nullptr, "&Yes", "&No", 'y', 'n') == 1;
}

// The game the new driver must read back as.
std::shared_ptr<GameDriverRecord> MeantGame(const std::string& name, const ExplorerLayout& layout,
                                            const std::vector<PlainRomEntry>& roms) {
    auto game = std::make_shared<GameDriverRecord>();
    game->Description = name.substr(0, kMaxDescription);
    game->Orientation = layout.orientation;
    // The same running sum as in NewDriverText: ROMs of 8192 and 4096 bytes start at 0 and 8192.
    int64_t offset = 0;
    for (const PlainRomEntry& r : roms) {
        game->GfxRoms.push_back(GfxRom{static_cast<int32_t>(offset), r.size, 0, r.name});
        offset += r.size;
    }
    std::string reason;
    // A null result is not reported here; the check in WriteNewGame turns it into a refusal.
    if (!AddLayoutToGame(*game, layout.layout, reason)) return nullptr;
    return game;
}

}  // namespace

std::string NewDriverText(const std::string& description, const DriverLayout& layout, int orientation,
                          const std::vector<PlainRomEntry>& roms) {
    std::ostringstream s;
    s << "[General]\nDescription = " << description << "\n\n[Layout]\nGfxDecodes = 1\nOrientation = "
      << orientation << "\n\n[Decode1]\n";
    // LayoutSectionKeys supplies the section's keys in the order written. GfxDecodes = 1 above
    // matches this single Decode1 section.
    for (const auto& [key, value] : LayoutSectionKeys(layout)) s << key << " = " << value << "\n";
    s << "\n[GraphicsRoms]\n";
    int64_t offset = 0;
    for (size_t i = 0; i < roms.size(); ++i) {
        s << "Rom" << i + 1 << " = " << offset << " " << roms[i].size << " " << roms[i].name << "\n";
        offset += roms[i].size;
    }
    return s.str();
}

bool PlainGameName(const std::string& name) {
    if (name.empty() || name.size() > kMaxGameName) return false;
    for (char c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::string NewGameDriverPath(const std::string& name) { return std::string(kDriversDir) + "/" + name + ".ini"; }

bool WriteNewGame(const std::string& name, const ExplorerLayout& layout, const RawRomSet& raw,
                  const std::string& romPath, std::string& driverPath) {
    if (!PlainGameName(name)) {
        ShowAlert("A game name is 1 to 19 letters,", "digits, - or _.", nullptr, "&Okay", nullptr, 'o', 0);
        return false;
    }
    driverPath = NewGameDriverPath(name);
    // Only the first entry of the ';' list is used: "roms/;other" gives "roms". Stripping stops at
    // one character so that "/" stays the root, and an empty entry becomes the current directory.
    std::string entry = romPath.substr(0, romPath.find(';'));
    while (entry.size() > 1 && (entry.back() == '/' || entry.back() == '\\')) entry.pop_back();
    if (entry.empty()) entry = ".";
    entry = ForwardSlashes(entry);
    const std::string romDir = entry + "/" + name;

    // Every question first, so that nothing is written when one is refused.
    if (IsRegularFile(driverPath) && !AskOverwrite(driverPath)) return false;
    std::vector<const RawRomFile*> copies;
    for (const RawRomFile& f : raw.files) {
        const std::string target = romDir + "/" + f.name;
        if (!IsRegularFile(target)) {
            // Missing files are queued without a question, differing ones after a yes, and
            // identical ones are neither asked about nor written again. The pointers lead into
            // raw.files.
            copies.push_back(&f);
        } else if (!SameBytes(target, f.bytes)) {
            if (!AskOverwrite(target)) return false;
            copies.push_back(&f);
        }
    }

    // The driver is checked before anything is written.
    std::vector<PlainRomEntry> roms;
    for (const RawRomFile& f : raw.files) roms.push_back({f.name, static_cast<int32_t>(f.bytes.size())});
    DriverFileEdit edit;
    // The edit starts from no bytes, even when the driver exists, because the whole text is
    // replaced.
    edit.Parse(driverPath, {});
    edit.ReplaceText(NewDriverText(name, layout.layout, layout.orientation, roms));
    std::shared_ptr<GameDriverRecord> meant = MeantGame(name, layout, roms);
    // The lambda shares ownership of the model, and the same check serves both the trial here and
    // Commit at the end.
    const DriverFileEdit::Check check = [meant](const DriverKeys& after, std::string& why) {
        if (!meant) return why = "the layout does not fit the model", false;
        GameDriverRecord read;
        if (!ReadBackModel(after, read, why)) return false;
        why = ModelDifference(*meant, read);
        return why.empty();
    };
    if (const std::string reason = edit.Refusal(check); !reason.empty()) {
        ShowError("%s", (FileNamePart(driverPath) + " would not read back as the new game: " + reason).c_str());
        return false;
    }

    // Parent directories come before the game's own directory.
    if (!MakeWorkingDirectory(kDriversDir) || !MakeWorkingDirectory(entry) || !MakeWorkingDirectory(romDir)) {
        ShowError("Cannot make %.40s", romDir.c_str());
        return false;
    }
    // ROM files go first, so a failed copy stops before a driver naming them is written.
    for (const RawRomFile* f : copies) {
        const std::string target = romDir + "/" + f->name;
        if (WriteFileSafely(target, f->bytes) != SafeWriteResult::Ok) {
            ShowError("Cannot write %.40s", target.c_str());
            return false;
        }
    }
    std::string error;
    if (!edit.Commit("the new game", check, error)) {
        ShowError("%s", error.c_str());
        return false;
    }
    return true;
}
