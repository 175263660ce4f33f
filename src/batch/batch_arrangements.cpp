/*
 * Lists a game's stored arrangements and moves single ones between its ROM files and picture
 * files. RunArrangementCommand has the caller load the game, then gives the record to an
 * ArrangementRun, which does one command. Export and import share their first steps: Chosen finds
 * the arrangement in the driver's list and ShowBank decodes the bank it draws on. Export then
 * composes and writes a picture, while import reads one, stores it and writes the ROM files.
 * Problems go to `err` and yield kBatchFailed.
 */
#include "batch/batch_arrangements.h"

#include "batch/batch.h"
#include "drivers/driver_arrangements.h"
#include "export/arrangement_files.h"
#include "model/game_model.h"
#include "palette/palette_view.h"
#include "rom/arrangement.h"
#include "rom/bank_switch.h"
#include "rom/write_roms.h"

namespace {

constexpr const char* kProgram = "duzuva-batch";

std::string SizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

// Expects a game that is already loaded and keeps only references to it, the operands and the
// streams. The list read from the driver is its own state.
class ArrangementRun {
public:
    ArrangementRun(const std::vector<std::string>& operands, GameDriverRecord& game, std::ostream& out,
                   std::ostream& err)
        : operands_(operands), game_(game), out_(out), err_(err) {}

    int List() {
        const std::vector<StoredArrangement> list = ReadArrangements(game_.DriverPath, game_.GfxDecodes);
        if (list.empty()) out_ << Game() << ": the driver keeps no arrangements\n";
        for (const StoredArrangement& s : list) {
            out_ << s.number << ": " << s.arrangement.name;
            // An unusable entry is listed with its reason and left before its bank number serves
            // as an index. It does not make the command fail.
            if (!s.problem.empty()) {
                out_ << ", not usable: " << s.problem << '\n';
                continue;
            }
            const Arrangement& a = s.arrangement;
            const GfxBank& bank = game_.GfxBanks[static_cast<size_t>(a.bank)];
            out_ << ", bank " << a.bank + 1 << ", " << SizeText(a.columns, a.rows) << " sprites, "
                 << SizeText(ArrangementPictureWidth(a, bank), ArrangementPictureHeight(a, bank)) << " pixels\n";
        }
        return kBatchOk;
    }

    int Export() {
        // The pointer leads into list_, so it holds until Chosen is called again.
        const Arrangement* a = Chosen();
        // The bank must be decoded before the composition below, which is made from its sprites.
        // Chosen and ShowBank have already given their message when they fail.
        if (!a || !ShowBank(a->bank)) return kBatchFailed;
        BitmapPtr composed = ComposeArrangement(*a, game_.GfxBanks[static_cast<size_t>(a->bank)]);
        if (!composed) return Message("arrangement '" + a->name + "' cannot be composed");
        PaletteViewRecord view;
        // Index 0 is the palette the user knows as palette 1; this command takes no other.
        FillPaletteView(view, game_, game_.GfxBanksExtra[static_cast<size_t>(a->bank)].planes, 0);
        const std::string& path = operands_[2];
        // Only the raw pointer is lent out. `composed` still owns the bitmap, so its size can be
        // read for the success line.
        switch (WriteArrangementPicture(composed.get(), view.colors, path)) {
            case PictureWriteResult::Ok:
                out_ << path << ": arrangement '" << a->name << "' of " << Game() << ", "
                     << SizeText(composed->w, composed->h) << "\n";
                return kBatchOk;
            case PictureWriteResult::TooLarge: return Message("the picture of '" + a->name + "' cannot be made");
            case PictureWriteResult::WriteFailed: break;
        }
        return Message("cannot write " + path);
    }

    int Import() {
        const Arrangement* a = Chosen();
        if (!a || !ShowBank(a->bank)) return kBatchFailed;
        const GfxBank& bank = game_.GfxBanks[static_cast<size_t>(a->bank)];
        // w and h are the size the arrangement needs, pw and ph the size the file turned out to
        // have; the WrongSize message shows both.
        const int w = ArrangementPictureWidth(*a, bank), h = ArrangementPictureHeight(*a, bank);
        const std::string& path = operands_[2];
        BitmapPtr picture;
        int pw = 0, ph = 0;
        PicturePixel outside;
        const int planes = game_.GfxBanksExtra[static_cast<size_t>(a->bank)].planes;
        switch (ReadArrangementPicture(path, w, h, planes, picture, pw, ph, &outside)) {
            case BankPictureReadResult::Ok: break;
            case BankPictureReadResult::ColorOutside:
                return Message(path + ": " + OutsideColorText(outside, planes) + " (arrangement '" + a->name +
                               "'); nothing written");
            case BankPictureReadResult::Unreadable:
                return Message("cannot read " + path + " as an 8-bit PCX or indexed PNG picture");
            case BankPictureReadResult::WrongSize:
                return Message(path + " is " + SizeText(pw, ph) + "; arrangement '" + a->name + "' needs " +
                               SizeText(w, h) + "; nothing written");
        }
        // The order matters: the picture is stored first, then SwitchBank is given the same bank
        // twice, as in the import of a whole bank, and WriteRoms comes last. Each step runs only
        // if the one before it succeeded.
        if (!StoreArrangement(*a, picture.get(), game_)) return Message("arrangement '" + a->name + "' cannot be stored");
        if (!SwitchBank(game_, a->bank, a->bank) || !WriteRoms(game_)) return Message("nothing of " + path + " was saved");
        out_ << path << ": arrangement '" << a->name << "' of " << Game() << " saved into its ROM files\n";
        return kBatchOk;
    }

private:
    const std::string& Game() const { return operands_[0]; }

    int Message(const std::string& text) {
        err_ << kProgram << ": " << text << '\n';
        return kBatchFailed;
    }

    // The arrangement NAME names; null after the message.
    const Arrangement* Chosen() {
        // Kept in a member and not in a local, because the returned pointer refers to an element
        // of this list.
        list_ = ReadArrangements(game_.DriverPath, game_.GfxDecodes);
        const StoredArrangement* s = FindArrangement(list_, operands_[1]);
        if (!s) {
            Message(Game() + " has no arrangement '" + operands_[1] + "' (see: " + kProgram + " arrangements " +
                    Game() + ")");
            return nullptr;
        }
        // An entry can be found and still be unusable, so callers get a pointer only when
        // `problem` is empty.
        if (!s->problem.empty()) {
            Message("arrangement " + std::to_string(s->number) + " of " + Game() + " is not usable: " + s->problem);
            return nullptr;
        }
        return &s->arrangement;
    }

    bool ShowBank(int b) {
        // The bitmap test comes last because it reads through the record that the test before it
        // has shown to exist.
        if (!SwitchBank(game_, -1, b) || !BankRecord(game_, b) || !BankRecord(game_, b)->bitmap) {
            Message("bank " + std::to_string(b + 1) + " of " + Game() + " could not be decoded");
            return false;
        }
        return true;
    }

    const std::vector<std::string>& operands_;
    GameDriverRecord& game_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<StoredArrangement> list_;
};

}  // namespace

// These names must match the ones RunArrangementCommand tests. A name added only here would run as
// an import, since that is its last case.
bool IsArrangementCommand(const std::string& command) {
    return command == "arrangements" || command == "export-arrangement" || command == "import-arrangement";
}

std::string ArrangementCommandsHelp() {
    return "  arrangements GAME\n"
           "        the arrangements the game's driver keeps: number, name, bank, size\n"
           "  export-arrangement GAME NAME FILE\n"
           "        the arrangement NAME (its name, or its number from 1) as a picture,\n"
           "        PCX or indexed PNG as for export, in the colours of palette 1\n"
           "  import-arrangement GAME NAME FILE\n"
           "        every sprite of the arrangement from a picture of its size, saved\n"
           "        into the ROM files as import does\n";
}

int RunArrangementCommand(const std::string& command, const std::vector<std::string>& operands,
                          GameDriverRecord& game, const std::function<bool()>& loadGame, std::ostream& out,
                          std::ostream& err) {
    // loadGame must fill the same record that is passed as `game`. It reports its own failure, so
    // only the status is returned here.
    if (!loadGame()) return kBatchFailed;
    ArrangementRun run(operands, game, out, err);
    if (command == "arrangements") return run.List();
    if (command == "export-arrangement") return run.Export();
    return run.Import();
}
