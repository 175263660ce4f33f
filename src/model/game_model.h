// The in-memory model of the one game being edited: its layouts, banks of
// decoded sprites, ROM list, ROM image and display palettes.
#pragma once

#include <allegro.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Owns an Allegro bitmap and destroys it with the bitmap. Once the library
// has shut down (allegro_exit clears its system driver) destroying one would
// crash, so a bitmap still held then, by a global that dies after the
// library, is left to the end of the process.
struct BitmapDeleter {
    void operator()(BITMAP* bmp) const {
        if (bmp && system_driver) destroy_bitmap(bmp);
    }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;

// Limits of the model, applied where values enter it.
constexpr int kMaxSpriteSide = 64;        // entries of xoffsets / yoffsets
constexpr int kMaxPlaneOffsets = 8;       // entries of planeoffsets
constexpr int kMaxPlanes = 7;             // palette groups cover plane counts 0..7
constexpr int kPaletteGroups = 8;
constexpr int kMaxPaletteNumbers = 200;   // numbers in one "Palette%d" value
constexpr size_t kMaxDescription = 29;
constexpr size_t kMaxRomName = 19;
constexpr size_t kMaxGameName = 19;
constexpr size_t kMaxDriverPath = 255;
// A layout count beyond this is not a driver anyone wrote by hand; refusing
// it keeps a typo from asking for gigabytes of bank records.
constexpr int32_t kMaxLayouts = 4096;

// The ROM image holds at most this many bytes (four times the largest real
// sets), and a bank bitmap at most this many pixels: a driver file asking
// for more is refused before anything that size is allocated.
constexpr int64_t kMaxRomImageBytes = int64_t{256} << 20;
constexpr int64_t kMaxBankPixels = int64_t{128} << 20;

// Screen colour index of colour number 0 of a layout.
constexpr int kColorBase = 17;

// The bit layout of one bank. Offsets are in bits, most significant bit first.
struct GfxDecode {
    int32_t start = 0;          // bytes
    int32_t planes = 0;
    int32_t charincrement = 0;  // bits
    int32_t planeoffsets[kMaxPlaneOffsets] = {};
    int32_t xoffsets[kMaxSpriteSide] = {};
    int32_t yoffsets[kMaxSpriteSide] = {};
    bool operator==(const GfxDecode&) const = default;
};

// One bank of decoded sprites, side by side in one row of `bitmap`.
// `width` and `height` are the sprite size as shown; for the quarter-turn
// orientations they are the layout's height and width exchanged.
struct GfxBank {
    BitmapPtr bitmap;
    int32_t width = 0;
    int32_t height = 0;
    int32_t total = 0;
    // View fields of the main screen's bank view.
    int32_t firstShown = 0;
    int32_t perRow = 0;
    int32_t rowsShown = 0;
    int32_t selected = -1;
    int32_t hovered = 0;
    int32_t flags = 0;
    // Something was stored into the bitmap since it was last decoded or
    // encoded, so it differs from the ROM image. Set through MarkBankChanged.
    bool storedInto = false;
};

// Whether `n` numbers a sprite of the bank. "No sprite under the mouse" is
// stored in `hovered` as total + kNoSpriteOffset, which no sprite numbers.
inline bool IsSprite(const GfxBank& bank, int n) { return n >= 0 && n < bank.total; }
// Past the last sprite without overflow for any total.
constexpr int kNoSpriteOffset = 4242;
inline int NoSprite(const GfxBank& bank) {
    const int64_t past = int64_t{bank.total} + kNoSpriteOffset;
    return past > INT32_MAX ? INT32_MAX : static_cast<int>(past);
}

// One graphics ROM file and its place in the ROM image.
struct GfxRom {
    int32_t offset = 0;
    int32_t size = 0;
    int32_t alternate = 0;  // 0, or -1 when the bytes go to every second byte
    std::string name;
    bool operator==(const GfxRom&) const = default;
};

// Where the bytes of a ROM entry lie in the image: byte j of its file is
// image byte RomEntryIndex(rom, j), which is offset + j, or offset + 2j for
// an alternate entry. RomEntryEnd is one past the last image byte the entry
// takes (its offset when it is empty); RomEntryInside, whether every byte it
// takes lies in an image of `imageSize` bytes.
inline uint64_t RomEntryIndex(const GfxRom& rom, uint64_t j) {
    return static_cast<uint64_t>(rom.offset) + (rom.alternate ? 2 * j : j);
}
int64_t RomEntryEnd(const GfxRom& rom);
bool RomEntryInside(const GfxRom& rom, uint64_t imageSize);

// Where the bytes of a ROM file came from when the game directory lacked the
// file: a member of the game's zip file, which is only ever read.
struct GfxRomMember {
    std::string name;  // the member's name inside the zip; empty: the game directory's file
    uint32_t crc = 0;  // its CRC32, checked as it was read
    int64_t size = 0;  // its length
};

// A ROM file as it was when last read or written: its length, its time of
// last modification and the CRC32 of all its bytes. A size of -1: unknown
// (the file was not read from the game directory).
struct RomFileStamp {
    int64_t size = -1;
    int64_t mtimeNs = 0;
    uint32_t crc = 0;
};

// What the ROM files hold where the ROM image was written since they were
// last read or written, a page at a time: a page of the image that is not
// here equals the files. `differing` counts the bytes of all pages that
// differ from the files, so the game has unsaved changes exactly when it is
// not 0, also after undoing back to what was saved.
constexpr size_t kSavedPageBytes = 4096;
struct SavedImagePage {
    std::vector<uint8_t> bytes;  // the files' bytes of the page
    uint32_t differing = 0;
};
struct SavedImage {
    std::unordered_map<uint64_t, SavedImagePage> pages;  // by offset / kSavedPageBytes
    uint64_t differing = 0;
};

// A run of bytes of the ROM image, from `first` to `last` inclusive.
struct ImageRange {
    int64_t first = 0, last = 0;
    bool operator==(const ImageRange&) const = default;
};

// A palette colour: 6-bit VGA levels in Allegro's RGB order.
using PaletteColor = RGB;

struct GameDriverRecord {
    std::string Description;
    int32_t Orientation = 0;
    int32_t GfxDecodes = 0;
    std::vector<GfxBank> GfxBanks;
    std::vector<GfxDecode> GfxBanksExtra;
    int32_t GfxRomCount = 0;
    std::vector<GfxRom> GfxRoms;
    std::vector<uint8_t> GfxRomData;
    // Indexed as GfxRoms: for an entry whose file other entries load too (a
    // mirrored chip), its bytes as the image held them once loaded; empty
    // for a file loaded once. Saving takes from these which copy was edited.
    std::vector<std::vector<uint8_t>> GfxRomsAsLoaded;
    // Indexed as GfxRoms: each ROM file as last read or written, so that a
    // save notices a file changed on disk since.
    std::vector<RomFileStamp> GfxRomStamps;
    // Where the image differs from the ROM files: the unsaved changes.
    SavedImage GfxRomDataSaved;
    // Group p holds PaletteCounts[p] palettes of 2^p colours, one after another.
    std::array<std::vector<PaletteColor>, kPaletteGroups> Palettes;
    std::array<int32_t, kPaletteGroups> PaletteCounts = {};
    std::string GameName;
    std::string DriverPath;
    std::string RomDir;
    // The zip file (RomDir/GameName.zip) that ROM files were read from, and
    // for each entry of GfxRoms its member; empty when every file came from
    // the game directory. Saving makes the directory and writes there.
    std::string RomZip;
    std::vector<GfxRomMember> GfxRomMembers;
    // The bytes of the image (first and last index of each run, in order)
    // where the ROM files as last loaded or saved differ from their backups;
    // the bank view marks the sprites that read them.
    std::vector<ImageRange> ChangedFromBackups;
    bool GameLoaded = false;
};

extern GameDriverRecord GameDriver;

// The built-in 16-colour palette that starts every palette group.
extern const PaletteColor DefaultPalette[16];

// Bank `index` of the current game with its layout, or null when the game
// has no such bank.
GfxBank* BankRecord(int index);
const GfxDecode* LayoutRecord(int index);
GfxBank* BankRecord(GameDriverRecord& game, int index);
const GfxDecode* LayoutRecord(const GameDriverRecord& game, int index);

// Only the current bank has a bitmap: it is made when the bank becomes
// current and released once the bank has been stored on leaving it, so the
// `bitmap` of any other bank is null. The pixels of a bank's bitmap: every
// sprite side by side, at least one pixel wide.
int64_t BankBitmapPixels(const GfxBank& bank);
bool BankBitmapFits(const GfxBank& bank);  // within kMaxBankPixels and Allegro's int sizes
// The most sprites of a layout of `width` x `height` that one bank may hold
// (kMaxBankPixels), and how many sprites of a layout begin inside an image
// of `imageBytes` (0 when its first one does not). No overflow for any
// 32-bit inputs.
int64_t MaxBankTotal(int32_t width, int32_t height);
int64_t SpritesInImage(int32_t startBytes, int32_t incrementBits, int64_t imageBytes);
// A fresh bitmap for `bank`, cleared to kColorBase; null when it does not fit
// or cannot be made.
BitmapPtr NewBankBitmap(const GfxBank& bank);

// Every change to a bank's bitmap (a stored sprite, an imported picture, an
// undo) marks the sprites it changed, so that leaving the bank writes the
// change into the ROM image; the editor's hook writes them there at once.
void MarkSpritesChanged(GfxBank& bank, int first, int count);
inline void MarkBankChanged(GfxBank& bank) { MarkSpritesChanged(bank, 0, bank.total); }
void MarkBankChanged(int bank);
using SpritesChangedHook = void (*)(GfxBank& bank, int first, int count);
void SetSpritesChangedHook(SpritesChangedHook hook);  // nullptr for none

// The layout size of a bank: the sprite size before the orientation turns it.
// Quarter turns (orientation 5 and 6) exchange width and height.
bool OrientationSwapsAxes(int orientation);
inline int LayoutWidth(const GfxBank& bank, int orientation) {
    return OrientationSwapsAxes(orientation) ? bank.height : bank.width;
}
inline int LayoutHeight(const GfxBank& bank, int orientation) {
    return OrientationSwapsAxes(orientation) ? bank.width : bank.height;
}
