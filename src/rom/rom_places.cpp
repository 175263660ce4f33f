/*
 * Translates between sprites and bytes of ROM files, in both directions, with the ROM image as the
 * common ground. A sprite becomes a bit address through its bank's layout, then an image byte,
 * then an entry of GfxRoms and an offset in its file. Go to text takes the way back: a plain
 * number is checked against the current bank, while a file name and offset become an image index
 * that is tried against the banks. Nothing here changes the game; failures come back as -1, false,
 * empty text or a target whose bank is -1.
 */
#include "rom/rom_places.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

#include "model/text.h"

namespace {

constexpr int64_t kTypedNumberLimit = int64_t{1} << 62;

// A bank's sprite count and its layout sit in two separate vectors, so an index must fit both
// before either is read.
bool HasBank(const GameDriverRecord& game, int bank) {
    return bank >= 0 && static_cast<size_t>(bank) < game.GfxBanks.size() &&
           static_cast<size_t>(bank) < game.GfxBanksExtra.size();
}

// An empty list counts as 0, so a layout without planes, columns or rows adds nothing to an
// address; min_element must not be dereferenced on an empty range.
int64_t MinOf(const int32_t* values, int count) {
    if (count <= 0) return 0;
    return *std::min_element(values, values + count);
}

// The smallest column plus row offset of a bank's layout.
int64_t MinPixelOffset(const GameDriverRecord& game, int bank) {
    const GfxBank& b = game.GfxBanks[static_cast<size_t>(bank)];
    const GfxDecode& layout = game.GfxBanksExtra[static_cast<size_t>(bank)];
    // The clamps bound how many offsets are scanned, whatever width and height the layout reports.
    const int w = std::clamp(LayoutWidth(b, game.Orientation), 0, kMaxSpriteSide);
    const int h = std::clamp(LayoutHeight(b, game.Orientation), 0, kMaxSpriteSide);
    return MinOf(layout.xoffsets, w) + MinOf(layout.yoffsets, h);
}

// Division in C++ rounds toward zero, which would put a bit just before sprite 0 into sprite 0: -1
// / 128 is 0, while this gives -1. The divisor must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The sprite whose bits, counted from `origin` (the first bit of sprite 0
// for this reading), hold `bit`.
int SpriteFrom(int64_t bit, int64_t origin, int64_t increment, int32_t total) {
    // With a negative increment sprite n starts below the origin, so the distance is floored by
    // the positive step and negated: at increment -128, d = -100 floors to -1 and gives sprite 1,
    // which starts at -128. With increment 0 the sprites share one start, and sprite 0 stands for
    // them.
    const int64_t d = bit - origin;
    int64_t n;
    if (increment > 0)
        n = FloorDiv(d, increment);
    else if (increment < 0)
        n = -FloorDiv(d, -increment);
    else
        n = d >= 0 ? 0 : -1;
    return n >= 0 && n < total ? static_cast<int>(n) : -1;
}

std::string Hex(int64_t v) { return Format("0x%llX", static_cast<long long>(v)); }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::vector<int> RomsNamed(const GameDriverRecord& game, std::string_view name) {
    std::vector<int> found;
    for (size_t i = 0; i < game.GfxRoms.size(); ++i)
        if (game.GfxRoms[i].name == name) found.push_back(static_cast<int>(i));
    // Folding is tried only when no exact match exists, so two files whose names differ only in
    // case stay distinct.
    if (found.empty()) {
        // File names typed in another letter case still mean the file.
        for (size_t i = 0; i < game.GfxRoms.size(); ++i)
            if (EqualsFolded(game.GfxRoms[i].name, name))
                found.push_back(static_cast<int>(i));
    }
    return found;
}

GoToTarget Refused(std::string line1, std::string line2) {
    GoToTarget t;
    t.line1 = std::move(line1);
    t.line2 = std::move(line2);
    return t;
}

GoToTarget SpriteNumber(const GameDriverRecord& game, int current, int64_t n) {
    const int32_t total = game.GfxBanks[static_cast<size_t>(current)].total;
    // The comparison is made in 64 bits, before n is narrowed to int.
    if (n >= total) {
        if (total < 1) return Refused("This bank has no sprites.", "");
        return Refused("Sprite " + Hex(n) + " is past the end:", "the last sprite is " + Hex(total - 1));
    }
    GoToTarget t;
    t.bank = current;
    t.sprite = static_cast<int>(n);
    return t;
}

GoToTarget FileOffset(const GameDriverRecord& game, int current, std::string_view name, int64_t offset) {
    const std::vector<int> roms = RomsNamed(game, name);
    if (roms.empty()) return Refused("No ROM file of this game", "is named " + std::string(name));
    const GfxRom& first = game.GfxRoms[static_cast<size_t>(roms.front())];
    if (offset >= first.size)
        return Refused(first.name + " has " + Hex(first.size) + " bytes;", Hex(offset) + " is past its end");
    // The current bank first, then the others in order.
    std::vector<int> banks{current};
    for (int b = 0; b < static_cast<int>(game.GfxBanks.size()); ++b)
        if (b != current) banks.push_back(b);
    // Banks are the outer loop, so a hit in the current bank through a later entry of the file
    // beats a hit in another bank through its first.
    for (int b : banks)
        for (int rom : roms) {
            const int64_t index = ImageIndexOf(game.GfxRoms[static_cast<size_t>(rom)], offset);
            // A byte that a later entry covered is not this file's any more.
            RomPlace place;
            if (!RomPlaceOfByte(game, index, place) || place.rom != rom) continue;
            const int n = SpriteHoldingByte(game, b, index);
            if (n < 0) continue;
            GoToTarget t;
            t.bank = b;
            t.sprite = n;
            return t;
        }
    return Refused("No sprite holds byte " + Hex(offset), "of " + first.name);
}

}  // namespace

int64_t ImageIndexOf(const GfxRom& rom, int64_t j) {
    return int64_t{rom.offset} + (rom.alternate ? 2 * j : j);
}

bool RomPlaceOfByte(const GameDriverRecord& game, int64_t index, RomPlace& place) {
    // Walking backwards makes the last entry covering the byte win. For an alternate entry at
    // offset 1, index 7 gives d = 6 and file byte 3, while index 8 gives an odd d and is passed
    // over.
    for (size_t i = game.GfxRoms.size(); i-- > 0;) {
        const GfxRom& rom = game.GfxRoms[i];
        const int64_t d = index - rom.offset;
        if (d < 0) continue;
        const int64_t j = rom.alternate ? d / 2 : d;
        if ((rom.alternate && d % 2 != 0) || j >= rom.size) continue;
        place.rom = static_cast<int>(i);
        place.fileOffset = j;
        return true;
    }
    return false;
}

int64_t SpriteFirstBit(const GameDriverRecord& game, int bank, int n) {
    if (!HasBank(game, bank)) return -1;
    const GfxDecode& layout = game.GfxBanksExtra[static_cast<size_t>(bank)];
    const int planes = std::clamp(layout.planes, 0, kMaxPlaneOffsets);
    // With start 0x100, increment 128 and zero offsets, sprite 3 begins at bit 2048 + 384 = 2432,
    // which is byte 304.
    return int64_t{layout.start} * 8 + int64_t{n} * layout.charincrement +
           MinOf(layout.planeoffsets, planes) + MinPixelOffset(game, bank);
}

int SpriteHoldingByte(const GameDriverRecord& game, int bank, int64_t index) {
    if (!HasBank(game, bank)) return -1;
    const GfxDecode& layout = game.GfxBanksExtra[static_cast<size_t>(bank)];
    const int32_t total = game.GfxBanks[static_cast<size_t>(bank)].total;
    const int64_t bit = index * 8;
    int n = SpriteFrom(bit, SpriteFirstBit(game, bank, 0), layout.charincrement, total);
    if (n >= 0) return n;
    // Say 1024 sprites step by 64 bits and the second plane lies 65536 bits on. Byte 8192 is bit
    // 65536, which the first reading makes sprite 1024, past the end; counted from the second
    // plane it is sprite 0.
    const int64_t origin = int64_t{layout.start} * 8 + MinPixelOffset(game, bank);
    const int planes = std::clamp(layout.planes, 0, kMaxPlaneOffsets);
    for (int p = 0; p < planes && n < 0; ++p)
        n = SpriteFrom(bit, origin + layout.planeoffsets[p], layout.charincrement, total);
    return n;
}

std::string SpritePlaceFile(const GameDriverRecord& game, int bank, int n) {
    RomPlace place;
    const int64_t bit = SpriteFirstBit(game, bank, n);
    if (bit < 0 || !RomPlaceOfByte(game, bit / 8, place)) return "";
    return game.GfxRoms[static_cast<size_t>(place.rom)].name;
}

std::string SpritePlaceOffset(const GameDriverRecord& game, int bank, int n) {
    RomPlace place;
    const int64_t bit = SpriteFirstBit(game, bank, n);
    if (bit < 0 || !RomPlaceOfByte(game, bit / 8, place)) return "";
    return Hex(place.fileOffset);
}

bool ParseTypedNumber(std::string_view text, int64_t& value) {
    text = Trimmed(text);
    int base = 10;
    // A bare 0x is too short for the prefix, so it is read as decimal and refused at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    int64_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && isxdigit(static_cast<unsigned char>(c)))
            digit = FoldCase(c) - 'a' + 10;
        else
            return false;
        v = v * base + digit;
        if (v >= kTypedNumberLimit) return false;
    }
    // The caller's value is written only on success.
    value = v;
    return true;
}

GoToTarget ParseGoTo(const GameDriverRecord& game, int current, std::string_view text) {
    if (!HasBank(game, current)) return Refused("No game loaded.", "");
    text = Trimmed(text);
    int64_t number = 0;
    // Numbers come first, so a file named 12 is reached only with an offset after it, as in 12 0.
    if (ParseTypedNumber(text, number)) return SpriteNumber(game, current, number);
    // A ROM file name holds no blank: the name, then the offset.
    size_t blank = 0;
    while (blank < text.size() && !isspace(static_cast<unsigned char>(text[blank]))) ++blank;
    const std::string_view name = text.substr(0, blank);
    const std::string_view rest = Trimmed(text.substr(blank));
    if (name.empty() || (!rest.empty() && !ParseTypedNumber(rest, number)))
        return Refused("Give a sprite number (12, 0x1F)", "or a ROM file and offset");
    if (rest.empty()) number = 0;
    return FileOffset(game, current, name, number);
}
