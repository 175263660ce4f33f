/*
 * Adds one bank to a game from a start byte and a layout in notation. The game is loaded first
 * because the size of its ROM image bounds START and is handed to the notation reader. A step that
 * fails ends the command with kBatchFailed before the later ones run.
 */
#include "batch/batch_layouts.h"

#include "batch/batch.h"
#include "drivers/driver_layout_append.h"
#include "rom/layout_fields.h"
#include "rom/layout_notation.h"

bool IsLayoutCommand(const std::string& command) { return command == "add-layout"; }

std::string LayoutCommandsHelp() {
    return "  add-layout GAME START LAYOUT\n"
           "        a new bank from LAYOUT, a graphics layout in the emulator's notation\n"
           "        (one argument: quote it), starting at byte START of the ROM image\n"
           "        (decimal or 0x hex), added to the game's driver file\n";
}

int RunLayoutCommand(const std::vector<std::string>& operands, GameDriverRecord& game,
                     const std::function<bool()>& loadGame, std::ostream& out, std::ostream& err) {
    const std::string& name = operands[0];
    auto fail = [&](const std::string& text) {
        err << "duzuva-batch: " << text << '\n';
        return kBatchFailed;
    };
    // `loadGame` has already told `err` the reason, so no message is added.
    if (!loadGame()) return kBatchFailed;
    const int64_t image = static_cast<int64_t>(game.GfxRomData.size());
    ExplorerLayout layout;
    // std::max keeps the upper bound from falling to -1 when the image is empty. An image of 4096
    // bytes takes 0 to 4095.
    if (!ReadFieldNumber(operands[1], 0, std::max<int64_t>(image - 1, 0), layout.layout.start))
        return fail("START must lie in the ROM image of " + name + " (0 to " + std::to_string(image - 1) +
                    "), not '" + operands[1] + "'");
    NotationLayout read;
    std::string error;
    if (!ReadLayoutNotation(operands[2], image, read, error)) return fail("LAYOUT: " + error);
    SetShapeFromNotation(read, layout.layout);
    int added = 0;
    if (!AddLayout(game, layout.layout, added, error)) return fail(error);
    // `added` counts from 0, the printed bank from 1.
    out << name << ": bank " << added + 1 << " added, " << read.width << "x" << read.height << ", "
        << read.decode.planes << " bits, " << read.total << " sprites at " << layout.layout.start << '\n';
    return kBatchOk;
}
