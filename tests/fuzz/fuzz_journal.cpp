// The recovery journal is read from disk at opening, so it is outside input:
// a file cut by a crash, damaged, or anything at all. One input is taken as
// a whole journal file, and once more as the records after a right header.
// What must hold: reading never runs past the input, the whole records hold
// no more bytes than the input, and replaying them into a game of two ROM
// files keeps the image's size, counts as unsaved exactly the bytes that
// differ from the files, and never touches a ROM file.
#include <cstring>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "rom/image_edits.h"
#include "rom/recovery_journal.h"
#include "support.h"

namespace {

// Two ROM files of 32 bytes, the second on the odd bytes of the second half.
GameDriverRecord Game() {
    GameDriverRecord game;
    game.GameName = "fz";
    game.RomDir = ".";
    GfxRom a, b;
    a.size = 32;
    a.name = "a.bin";
    b.offset = 33;
    b.size = 16;
    b.alternate = -1;
    b.name = "b.bin";
    game.GfxRoms = {a, b};
    game.GfxRomCount = 2;
    game.GfxRomData.assign(64, 0x5A);
    game.GfxRomStamps = {{32, 1, 0x1111}, {16, 1, 0x2222}};
    return game;
}

void Replay(const std::vector<uint8_t>& file) {
    const JournalContents journal = ParseJournal(file);
    size_t held = 0;
    for (const JournalRecord& rec : journal.records) held += rec.bytes.size();
    fuzz::Check(held <= file.size(), "the records hold more bytes than the file");
    GameDriverRecord game = Game();
    const std::vector<uint8_t> files = game.GfxRomData;
    const ReplayResult r = ReplayJournal(game, journal);
    fuzz::Check(r.replayed <= r.records, "more records replayed than read");
    fuzz::Check(game.GfxRomData.size() == files.size(), "the replay changed the image's size");
    uint64_t differ = 0;
    for (size_t i = 0; i < files.size(); ++i) differ += game.GfxRomData[i] != files[i];
    fuzz::Check(game.GfxRomDataSaved.differing == differ, "the unsaved bytes are not those that differ");
    fuzz::Check(HasUnsavedChanges(game) == (differ > 0), "the marker disagrees with the image");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::Init(), true);
    (void)ready;
    const std::vector<uint8_t> raw(data, data + size);
    Replay(raw);
    std::vector<uint8_t> headed = JournalHeaderBytes(Game(), 0);
    headed.insert(headed.end(), data, data + size);
    Replay(headed);
    return 0;
}
