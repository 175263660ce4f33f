/*
 * Turns one parsed command line into one run of the editor's work and an exit status.
 * RunBatchProgram parses and checks the arguments, then puts a RunState on the stack that routes
 * prompts to `err` and restores the process on return. Next it settles the working directory,
 * makes file operands absolute, reads the settings found there and hands everything to a temporary
 * Batch. Batch::Run picks the handler by command name. Handlers that need a game fill the shared
 * game_ through Load first, and the bank, palette and ROM steps after it rely on that record.
 * Failures come back as a status from Message, while wrong operands are thrown as BatchUsageError
 * and become kBatchUsage.
 */
#include "batch/batch.h"
#include "batch/batch_arrangements.h"
#include "batch/batch_command_line.h"
#include "batch/batch_layouts.h"
#include "batch/batch_identify.h"

#include <allegro.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "drivers/driver_file.h"
#include "drivers/game_lookup.h"
#include "drivers/rom_crc_list.h"
#include "drivers/rom_identify.h"
#include "export/bank_files.h"
#include "export/bank_picture.h"
#include "export/export_paths.h"
#include "model/file_places.h"
#include "model/game_model.h"
#include "model/plain_files.h"
#include "model/preferences.h"
#include "model/prompts.h"
#include "palette/palette_view.h"
#include "rom/bank_switch.h"
#include "rom/image_edits.h"
#include "rom/patch_files.h"
#include "rom/recovery_journal.h"
#include "rom/rom_stamps.h"
#include "rom/write_roms.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = kBatchProgram;

// Messages of the core (error boxes, alerts) become lines on standard error;
// every question is answered with its first button, and no file is chosen.
class BatchPrompts : public PromptResponder {
public:
    explicit BatchPrompts(std::ostream& err) : err_(err) {}
    // An "Error" box with second line A and third line B prints as "error: A: B"; with B empty it
    // is just "error: A". The answer 1 stands for the first button.
    int Alert(const std::string& l1, const std::string& l2, const std::string& l3, const std::string&,
              const std::string&) override {
        std::string text;
        if (l1 == "Error") {
            ++errors;
            text = "error: " + l2;
            // The box's second line says what to mend: it belongs here too.
            if (!l3.empty()) text += ": " + l3;
        } else {
            // Empty lines are skipped and the others joined by one space, so "A", "", "C" prints
            // as "A C".
            for (const std::string* line : {&l1, &l2, &l3}) {
                if (line->empty()) continue;
                if (!text.empty()) text += ' ';
                text += *line;
            }
        }
        err_ << kProgram << ": " << text << '\n';
        return 1;
    }
    bool SelectFile(const std::string&, std::string&, const std::string&) override { return false; }

    int errors = 0;  // error boxes shown

private:
    std::ostream& err_;
};

// What a run takes from the editor's duzuva.ini of the working directory:
// the ROM path and the remembered sprites per row. The file is read into a
// configuration state of its own, gone again when this returns, so nothing
// can write it back.
struct RunSettings {
    std::string romPath;
    std::string perRow;
};

RunSettings ReadRunSettings() {
    std::string text;
    // A file that cannot be read counts as an empty one, and whatever was read of it is dropped,
    // so the run goes on with default settings.
    if (!ReadWholeFile(kPreferencesFile, text)) text.clear();
    // Allegro's config calls work on the state on top of its stack. The push gives this read a
    // state of its own, and it must come before set_config_data, which would otherwise replace the
    // configuration of the process.
    push_config_state();
    set_config_data(text.data(), static_cast<int>(text.size()));
    PreferencesRecord prefs;
    ReadPreferences(prefs);
    // Both values are copied into strings before the pop, because the state they come from is gone
    // after it.
    RunSettings settings{prefs.ROMPath, RememberedText(kPictureSection, kPerRowKey, kDefaultPerRow)};
    pop_config_state();
    return settings;
}

// A run works on a game record of its own and touches no model state of the
// process. What it does change is where it works and whom the core reports
// to: the messages go to `err`, --dir and the file places move the working
// directory. This puts those back, whatever way the run ends.
class RunState {
public:
    explicit RunState(std::ostream& err) : prompts_(err) {
        // The old responder has to be fetched before the new one is set, or the destructor would
        // put back a pointer to the dying prompts_.
        savedPrompts_ = GetPromptResponder();
        SetPromptResponder(&prompts_);
        std::error_code ec;
        // If the current directory cannot be determined, savedDir_ stays empty and the destructor
        // leaves the directory alone.
        savedDir_ = fs::current_path(ec);
        savedPlaces_ = CurrentFilePlaces();
    }
    ~RunState() {
        std::error_code ec;
        // The error_code form keeps a directory that has vanished meanwhile from throwing out of a
        // destructor.
        if (!savedDir_.empty()) fs::current_path(savedDir_, ec);
        SetFilePlaces(savedPlaces_);
        SetPromptResponder(savedPrompts_);
    }
    // A copy would restore the process a second time, at a moment of its own, so copying is ruled
    // out.
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

private:
    BatchPrompts prompts_;
    PromptResponder* savedPrompts_;
    FilePlaces savedPlaces_;
    fs::path savedDir_;
};

// One command on one game. The line, the settings and the streams are held by reference and must
// outlive the object; in RunBatchProgram they do, as the Batch is a temporary there.
class Batch {
public:
    Batch(const BatchCommandLine& line, const RunSettings& settings, std::ostream& out, std::ostream& err)
        : line_(line), settings_(settings), out_(out), err_(err) {}

    // The first matching name wins, and a name that matches none of the tests ends in Apply, which
    // rewrites ROM files. A new command therefore needs its own test above the last line.
    int Run() {
        const std::string& c = line_.command;
        if (c == "info") return Info();
        if (c == "identify") return BatchIdentify(line_.operands, out_, err_);
        if (c == "check") return Check();
        if (c == "export") return Export();
        if (c == "import") return Import();
        if (c == "csource") return CSource();
        // Layout and arrangement commands live in other files. They get game_ by reference and
        // Load as a callback, so they report a missing game with the same messages as the commands
        // here.
        if (IsLayoutCommand(c)) return RunLayoutCommand(line_.operands, game_, [this] { return Load(); }, out_, err_);
        if (IsArrangementCommand(c)) return RunArrangementCommand(c, line_.operands, game_, [this] { return Load(); }, out_, err_);
        if (c == "patch") return Patch();
        return Apply();
    }

private:
    // Returns the status it is given, so that a handler can report and leave in one statement.
    int Message(const std::string& text, int status = kBatchFailed) {
        err_ << kProgram << ": " << text << '\n';
        return status;
    }

    const std::string& Game() const { return line_.operands[0]; }

    // Loads the game; false after the message.
    bool Load() {
        // Load keeps the two failures apart: an empty path means that no driver file was found,
        // while a failing LoadGame names the driver file it was given.
        const std::string path = FindGameDriver(Game());
        if (path.empty()) {
            Message("no driver file for the game '" + Game() + "' in expdriv/ or drivers/");
            return false;
        }
        if (!LoadGame(path, settings_.romPath, game_)) {
            Message("the game '" + Game() + "' could not be loaded from " + path);
            return false;
        }
        return true;
    }

    // The ROM files may be written: the editor has no unsaved changes of the
    // game in its recovery journal (unless the user gave them up with
    // --discard-recovery, which removes the journal), and no file changed on
    // disk since it was read. False after the message.
    bool MayWriteRoms(const std::string& nothing) {
        // Both refusals end in the caller's `nothing`, such as "no ROM file rebuilt", so the user
        // learns what was left undone.
        if (JournalExists(game_)) {
            if (!line_.discardRecovery) {
                Message(Game() + " has unsaved changes of the editor in its recovery journal " + JournalPath(game_) +
                        "; open the game in the editor to recover or discard them, or give --discard-recovery; " +
                        nothing);
                return false;
            }
            RemoveJournal(game_);
        }
        // Only the first changed file is named, although several may have changed.
        const std::vector<std::string> changed = RomFilesChangedOnDisk(game_);
        if (!changed.empty()) {
            Message(changed[0] + " changed on disk since it was read; " + nothing);
            return false;
        }
        return true;
    }

    // The bank operand, counted from 1, as an index into the game's banks.
    int BankIndex() {
        // Needs a loaded game, since the upper limit is its bank count. With 4 banks, "4" gives
        // index 3, and "5" throws and ends the run with kBatchUsage.
        const int n = NumberArgument("BANK", line_.operands[1]);
        if (n > game_.GfxDecodes)
            throw BatchUsageError{Game() + " has banks 1 to " + std::to_string(game_.GfxDecodes) + ", not " +
                             line_.operands[1]};
        return n - 1;
    }

    // Makes bank b current and decoded; false after the message.
    bool ShowBank(int b) {
        // The tests run left to right: the record is looked up only after a successful switch, and
        // its bitmap is read only once the record is known to exist.
        if (!SwitchBank(game_, -1, b) || !BankRecord(game_, b) || !BankRecord(game_, b)->bitmap) {
            Message("bank " + std::to_string(b + 1) + " of " + Game() + " could not be decoded");
            return false;
        }
        return true;
    }

    // --per-row, or the editor's remembered "NumPerRow", or 32.
    int PerRow() {
        auto given = line_.options.find("--per-row");
        if (given != line_.options.end()) return NumberArgument("--per-row", given->second);
        // A remembered text that is no positive number is passed over silently. A bad --per-row is
        // treated differently: it goes through NumberArgument, as the other number operands do.
        if (std::optional<int> n = PositiveNumber(settings_.perRow))
            return *n;
        // Dereferenced without a test, so kDefaultPerRow must stay the text of a positive number.
        return *PositiveNumber(kDefaultPerRow);
    }

    std::string PictureSizeText(int total, int w, int h, int perRow) const {
        const BankPictureSize size = BankPictureSizeFor(total, w, h, perRow);
        return std::to_string(size.width) + " x " + std::to_string(size.height);
    }

    int Info() {
        if (!Load()) return kBatchFailed;
        const GameDriverRecord& game = game_;
        out_ << game.GameName << ": " << game.Description << " (" << game.DriverPath << ")\n";
        for (int b = 0; b < game.GfxDecodes; ++b) {
            // GfxBanks and GfxBanksExtra run in parallel: the same index gives the size and the
            // plane count of one bank.
            const GfxBank& bank = game.GfxBanks[static_cast<size_t>(b)];
            const int planes = game.GfxBanksExtra[static_cast<size_t>(b)].planes;
            out_ << "bank " << b + 1 << ": " << bank.width << "x" << bank.height << ", " << planes
                 << (planes == 1 ? " plane, " : " planes, ") << bank.total << " sprites\n";
        }
        // Palettes are grouped by plane count, and p planes give 1 << p colours. Two palettes in
        // group 4 print as palettes 1 and 2 of 4 planes, with 16 colours each.
        for (int p = 0; p < kPaletteGroups; ++p)
            for (int k = 0; k < game.PaletteCounts[p]; ++k)
                out_ << "palette " << k + 1 << " of " << p << (p == 1 ? " plane: " : " planes: ") << (1 << p)
                     << " colours\n";
        return kBatchOk;
    }

    int Check() {
        if (!Load()) return kBatchFailed;
        // A driver without CRC32s is no failure: there is nothing to compare, which is said in a
        // line of its own instead of being reported as a match.
        if (ReadRomCrcs(game_.DriverPath, game_.GfxRoms).empty()) {
            out_ << Game() << ": the driver gives no CRC32s to check\n";
            return kBatchOk;
        }
        const std::vector<std::string> differ = RomSetDifferences(game_);
        if (differ.empty()) {
            out_ << Game() << ": every ROM file has the CRC32 of the driver\n";
            return kBatchOk;
        }
        // The names go to `out`, one to a line, for scripts to read, while the summary goes to
        // `err` with kBatchFailed. One name reads "1 ROM file of ... fails", two read "2 ROM files
        // of ... fail".
        for (const std::string& name : differ) out_ << name << '\n';
        if (const std::string other = GameTheFilesAreFor(game_, differ); !other.empty())
            out_ << "These files are for " << other << '\n';
        return Message(std::to_string(differ.size()) + (differ.size() == 1 ? " ROM file of " : " ROM files of ") +
                       Game() + (differ.size() == 1 ? " fails" : " fail") + " the CRC check");
    }

    int Export() {
        if (!Load()) return kBatchFailed;
        const int b = BankIndex();
        const int perRow = PerRow();
        const std::string& path = line_.operands[2];
        const int planes = game_.GfxBanksExtra[static_cast<size_t>(b)].planes;
        int palette = 1;
        // The limit is the palette count for this bank's planes, not for the whole game. It is
        // tested before the bank is decoded, so a wrong number ends as a usage error without that
        // work.
        if (auto given = line_.options.find("--palette"); given != line_.options.end()) {
            palette = NumberArgument("--palette", given->second);
            if (palette > game_.PaletteCounts[planes])
                throw BatchUsageError{Game() + " has palettes 1 to " + std::to_string(game_.PaletteCounts[planes]) +
                                 " for " + std::to_string(planes) + " planes, not " + given->second};
        }
        if (!ShowBank(b)) return kBatchFailed;
        const GfxBank& bank = game_.GfxBanks[static_cast<size_t>(b)];
        const BankPictureSize size = BankPictureSizeFor(bank.total, bank.width, bank.height, perRow);
        // Tested ahead of the write so that the message can give a remedy: too wide asks for fewer
        // sprites to a row, and too high alone asks for more, which makes fewer rows.
        if (size.width > kMaxPictureWidth || size.height > kMaxPictureHeight)
            return Message("the picture of bank " + line_.operands[1] + " would be " +
                           PictureSizeText(bank.total, bank.width, bank.height, perRow) +
                           ", larger than 65534 x 65536; give " +
                           (size.width > kMaxPictureWidth ? "fewer" : "more") + " sprites to a row with --per-row");
        PaletteViewRecord view;
        // The option counts palettes from 1 and the view from 0, so --palette 3 passes 2.
        FillPaletteView(view, game_, planes, palette - 1);
        switch (WriteBankPicture(bank, perRow, view.colors, path)) {
            case PictureWriteResult::Ok:
                out_ << path << ": bank " << b + 1 << " of " << Game() << ", "
                     << PictureSizeText(bank.total, bank.width, bank.height, perRow) << "\n";
                return kBatchOk;
            case PictureWriteResult::TooLarge:
                return Message("the picture of bank " + line_.operands[1] + " cannot be made");
            case PictureWriteResult::WriteFailed:
                break;
        }
        return Message("cannot write " + path);
    }

    int Import() {
        if (!Load()) return kBatchFailed;
        const int b = BankIndex();
        const int perRow = PerRow();
        const std::string& path = line_.operands[2];
        if (!ShowBank(b)) return kBatchFailed;
        GfxBank& bank = game_.GfxBanks[static_cast<size_t>(b)];
        const int planes = game_.GfxBanksExtra[static_cast<size_t>(b)].planes;
        int w = 0, h = 0;
        PicturePixel outside;
        // On WrongSize, w and h hold the size of the picture found, which the message sets against
        // the size needed. `outside` serves the ColorOutside message in the same way.
        switch (ReadBankPicture(bank, planes, perRow, path, w, h, &outside)) {
            case BankPictureReadResult::Ok: break;
            case BankPictureReadResult::ColorOutside:
                return Message(path + ": " + OutsideColorText(outside, planes) + " (bank " + line_.operands[1] +
                               " of " + Game() + "); nothing written");
            case BankPictureReadResult::Unreadable:
                return Message("cannot read " + path + " as an 8-bit PCX or indexed PNG picture");
            case BankPictureReadResult::WrongSize:
                return Message(path + " is " + std::to_string(w) + " x " + std::to_string(h) + "; bank " +
                               line_.operands[1] + " of " + Game() + " with " + std::to_string(perRow) +
                               " sprites to a row needs " + PictureSizeText(bank.total, bank.width, bank.height, perRow) +
                               "; nothing written");
        }
        // As "&Save Graphics": the bank into the ROM image, then the backups
        // and the ROM files. Each failure has said why.
        if (!MayWriteRoms("nothing of " + path + " was saved")) return kBatchFailed;
        // WriteRoms runs only when the switch has succeeded, and the image is marked as saved only
        // after both.
        if (!SwitchBank(game_, b, b) || !WriteRoms(game_)) return Message("nothing of " + path + " was saved");
        MarkImageSaved(game_);
        out_ << path << ": bank " << b + 1 << " of " << Game() << " saved into its ROM files\n";
        return kBatchOk;
    }

    // The patch commands' problem lines go to `out`, one each, as the
    // editor prints them; the status comes from what failed, and the lines
    // of the backup copy's error boxes are on `err` already.
    int Finish(const PatchResult& result, const char* done, const char* failed) {
        // The lines are printed on success and failure alike. With 2 entries in `failed` and 8 ROM
        // files, the closing message says "for 2 of the 8 ROM files".
        for (const std::string& line : result.lines) out_ << line << '\n';
        if (result.ok()) {
            out_ << done << '\n';
            return kBatchOk;
        }
        return Message(std::string(failed) + " for " + std::to_string(result.failed.size()) + " of the " +
                       std::to_string(game_.GfxRoms.size()) + " ROM files of " + Game());
    }

    int Patch() {
        if (!Load()) return kBatchFailed;
        auto given = line_.options.find("--format");
        // Without --format both patch formats are generated.
        const unsigned formats = given == line_.options.end() ? kBothPatchFormats : ParsePatchFormats(given->second);
        return Finish(GeneratePatches(game_, formats), "Patch generation complete", "patch generation failed");
    }

    int Apply() {
        if (!Load()) return kBatchFailed;
        // Follows Load, because the journal and the changed files are looked up for the loaded
        // record.
        if (!MayWriteRoms("no ROM file rebuilt")) return kBatchFailed;
        return Finish(ApplyPatches(game_), "Patch application complete", "patch application failed");
    }

    int CSource() {
        if (!Load()) return kBatchFailed;
        const int b = BankIndex();
        const std::string& path = line_.operands[2];
        // Works without ShowBank, since the output is made of the bank's ROM bytes and not of its
        // decoded picture.
        if (WriteBankCSource(game_, b, path) != SafeWriteResult::Ok) return Message("cannot write " + path);
        out_ << path << ": the ROM bytes of bank " << b + 1 << " of " << Game() << "\n";
        return kBatchOk;
    }

    const BatchCommandLine& line_;
    const RunSettings& settings_;
    std::ostream& out_;
    std::ostream& err_;
    // The run's own game: loaded by Load, released with the run.
    GameDriverRecord game_;
};

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The empty program path skips the file places, so operands are used as typed, relative to the
    // directory the run works in.
    return RunBatchProgram(args, out, err, "");
}

int RunBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::string& programPath) {
    BatchCommandLine line;
    try {
        line = ParseBatchArguments(args);
        // Help is answered before the shape check, so it does not depend on a command with the
        // right operands.
        if (line.help) {
            out << BatchHelpText();
            return kBatchOk;
        }
        // The result is dropped here. The call stands inside the try so that a BatchUsageError
        // from it ends the run before the directory or the prompts are touched.
        BatchShapeOf(line);
    } catch (const BatchUsageError& e) {
        err << kProgram << ": " << e.message << "\n" << "Try '" << kProgram << " --help'.\n";
        return kBatchUsage;
    }

    // Must exist before the first change of directory: from here on, each return and each
    // exception puts the old state back.
    RunState state(err);
    if (!line.dir.empty()) {
        std::error_code ec;
        fs::current_path(line.dir, ec);
        if (ec) {
            err << kProgram << ": cannot work in " << line.dir << ": " << ec.message() << "\n";
            return kBatchFailed;
        }
    }
    if (!programPath.empty()) {
        // Files named on the command line are the caller's, wherever the
        // run then works.
        const BatchCommandShape shape = BatchShapeOf(line);
        // The shape's words line up with the operands. For "GAME BANK FILE" only operand 2 is made
        // absolute; a word such as "PATH..." covers its own operand and those after it.
        std::istringstream words(shape.operands);
        std::string word;
        for (size_t i = 0; words >> word && i < line.operands.size(); ++i) {
            const bool many = word.size() > 3 && word.compare(word.size() - 3, 3, "...") == 0;
            if (many) word.resize(word.size() - 3);
            if (word != "FILE" && word != "PATH") continue;
            for (size_t k = i; k < (many ? line.operands.size() : i + 1); ++k) {
                std::error_code ec;
                const fs::path absolute = fs::absolute(line.operands[k], ec);
                // An operand that cannot be made absolute stays as typed.
                if (!ec) line.operands[k] = absolute.string();
            }
        }
        std::string error;
        // Comes after the loop above, because it may move the working directory and relative
        // operands would then point elsewhere.
        if (!EnterFilePlaces(programPath, &error)) {
            err << kProgram << ": " << error << "\n";
            return kBatchFailed;
        }
    }
    // Read only now, since duzuva.ini is looked for in the directory the run has ended up in.
    const RunSettings settings = ReadRunSettings();
    try {
        // The temporary Batch, and its game with it, is gone before `state` restores the process.
        return Batch(line, settings, out, err).Run();
    } catch (const BatchUsageError& e) {
        err << kProgram << ": " << e.message << "\n";
        return kBatchUsage;
    }
}
