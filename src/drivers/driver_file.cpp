/*
 * Turns the keys of a driver file into the game model, and loads a whole game on top of that.
 * LoadGame empties the record, reads the keys and then runs ReadDriverFile, the ROM set, the
 * bitmap check and the switch to bank 0. ReadDriverFile goes from GfxDecodes and Orientation to
 * the layouts, the ROM list and last the palettes, since later steps use what earlier ones stored.
 * A check that fails here shows its message and empties the record through Fail or FailAt, so
 * callers only pass the false on. GfxBanks and GfxBanksExtra run in parallel, entry 0 of both
 * belonging to [Decode1].
 */
#include "drivers/driver_file.h"

#include <allegro.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "drivers/driver_keys.h"
#include "drivers/driver_problems.h"
#include "drivers/rom_crc_list.h"
#include "drivers/driver_scan.h"
#include "model/preferences.h"
#include "model/prompts.h"
#include "model/text.h"
#include "rom/bank_switch.h"
#include "rom/rom_set.h"

namespace {

// Copies the tokens into strings of their own because ParseDecimal needs text that ends in a zero
// byte, which a view into the file does not give. Splitting follows Tokens: any white space
// separates, and a token starting with '#' ends the list.
std::vector<std::string> ConfigTokens(const DriverKeys& keys, const char* section, const char* key) {
    std::vector<std::string> tokens;
    for (std::string_view token : keys.Tokens(section, key)) tokens.emplace_back(token);
    return tokens;
}

// A failure whose second line says where and what: it is worked out before
// the model, the driver path with it, is released.
bool FailAt(GameDriverRecord& game, const char* message, const std::string& detail) {
    ShowErrorDetail(message, detail);
    ReleaseModel(game);
    return false;
}

// The six whole-number keys of a layout; `value` gets the key's number, -1
// when it is absent. False, after the error box, for a value that is not a
// whole number or a missing key.
bool LayoutNumber(const DriverKeys& keys, GameDriverRecord& game, const char* section, const char* key,
                  int& value) {
    // Find also returns nothing for a key with an empty value, so "width =" is reported as a
    // missing key.
    const auto text = keys.Find(section, key);
    if (!text) {
        // Tells a GfxDecodes that is too high from a section that lacks one key: with GfxDecodes =
        // 3 and no [Decode3], the message names the count and the section.
        if (keys.Sections(section).empty())
            return FailAt(game, "INI file corrupt",
                          Format("%s: GfxDecodes = %d, but there is no [%s]", game.DriverPath.c_str(), game.GfxDecodes,
                                 section));
        return FailAt(game, "INI file corrupt", DriverPlace(keys, game.DriverPath, section, nullptr) + " has no " + key);
    }
    // The place (with its line number, a walk over the file) only for the message.
    if (!IsWholeInteger(*text))
        return FailAt(game, "INI file corrupt",
                      DriverPlace(keys, game.DriverPath, section, key) + ": " + std::string(*text) +
                          " is not a whole number");
    // Int converts with base 0, unlike the number lists, which ParseDecimal reads as decimal only.
    // The -1 is not reached for an absent key, which has returned above, but a written -1 still
    // comes through and is refused by ReadLayouts.
    value = keys.Int(section, key, -1);
    return true;
}

// A number list of a layout whose every number is a whole decimal one.
bool WholeList(const DriverKeys& keys, GameDriverRecord& game, const char* section, const char* key,
               const char* message, const std::vector<std::string_view>& tokens) {
    // ParseDecimal stops quietly at the first character that is not a digit, so "12x" would pass
    // as 12. This check on the full tokens is what turns such a value into an error.
    for (std::string_view token : tokens)
        if (!IsWholeDecimal(token))
            return FailAt(game, message,
                          DriverPlace(keys, game.DriverPath, section, key) + ": " + std::string(token) +
                              " is not a whole number");
    return true;
}

// Splits as NumberList does, at spaces only and with "None" as no list, so that WholeList checks
// the same tokens that were converted. Tokens would split differently, at tabs too. The views
// point into the text of the keys and must not outlive it.
std::vector<std::string_view> SpaceTokens(std::optional<std::string_view> text) {
    std::vector<std::string_view> tokens;
    if (!text || *text == "None") return tokens;
    size_t i = 0;
    while (i < text->size()) {
        while (i < text->size() && (*text)[i] == ' ') ++i;
        const size_t from = i;
        while (i < text->size() && (*text)[i] != ' ') ++i;
        if (i > from) tokens.push_back(text->substr(from, i - from));
    }
    return tokens;
}

// "[Decode2] xoffsets, line 9: 7 numbers for a width of 8".
bool CountFails(const DriverKeys& keys, GameDriverRecord& game, const char* section, const char* key,
                const char* message, int count, int want, const char* what) {
    return FailAt(game, message,
                  DriverPlace(keys, game.DriverPath, section, key) +
                      Format(": %d number%s for %s of %d", count, count == 1 ? "" : "s", what, want));
}

// The message goes through "%s" so that a percent sign in it is printed and not taken as a format.
// Callers may pass a local buffer, as the text is shown before anything is released.
bool Fail(GameDriverRecord& game, const char* message) {
    ShowError("%s", message);
    ReleaseModel(game);
    return false;
}

// A number list: split at spaces only, each token (at most kMaxNumberToken
// characters) a decimal; "None" is no list.
bool NumberList(std::string_view text, int32_t* values, int capacity, int& count) {
    count = 0;
    if (text == "None") return false;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) break;
        char token[kMaxNumberToken + 1];
        size_t length = 0;
        while (i < text.size() && text[i] != ' ') {
            // Characters past the limit are dropped but still consumed, so an overlong token
            // counts as one number and not as two.
            if (length < kMaxNumberToken) token[length++] = text[i];
            ++i;
        }
        token[length] = '\0';
        // Numbers beyond the capacity are counted without being stored. A caller that compares the
        // count with the size it expects therefore sees a list that is too long.
        if (count < capacity) values[count] = ParseDecimal(token);
        ++count;
    }
    return true;
}

// A ROM file name from a driver file names a file inside the game directory;
// anything that could climb out of it or name a directory is refused.
bool IsPlainFileName(const std::string& name) {
    // Only the whole names "." and ".." are refused for their dots. A name such as "a..b" passes,
    // since without a separator it still names one file in the directory.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// Needs GfxDecodes and Orientation set and GfxDecodes within its limits. Each section is checked
// in steps: the six numbers, their ranges, then the three offset lists, whose lengths depend on
// those numbers.
bool ReadLayouts(const DriverKeys& keys, GameDriverRecord& game) {
    try {
        game.GfxBanks.resize(static_cast<size_t>(game.GfxDecodes));
    } catch (const std::bad_alloc&) {
        return Fail(game, "GfxBanks malloc failed");
    }
    try {
        game.GfxBanksExtra.resize(static_cast<size_t>(game.GfxDecodes));
    } catch (const std::bad_alloc&) {
        return Fail(game, "GfxBanksExtra malloc failed");
    }

    for (int i = 1; i <= game.GfxDecodes; ++i) {
        char section[32];
        snprintf(section, sizeof section, "Decode%d", i);
        // Both references point into vectors that a failing check clears, so each failure below
        // has to return at once without touching them again.
        GfxBank& bank = game.GfxBanks[i - 1];
        GfxDecode& layout = game.GfxBanksExtra[i - 1];

        int width = -1, height = -1, total = -1, planes = -1, start = -1, increment = -1;
        if (!LayoutNumber(keys, game, section, "width", width) || !LayoutNumber(keys, game, section, "height", height) ||
            !LayoutNumber(keys, game, section, "total", total) || !LayoutNumber(keys, game, section, "planes", planes) ||
            !LayoutNumber(keys, game, section, "start", start) ||
            !LayoutNumber(keys, game, section, "charincrement", increment))
            return false;
        bank.total = total;
        bank.firstShown = 0;
        layout.planes = planes;
        layout.start = start;
        layout.charincrement = increment;

        // -1 stands for a missing key as the driver format has it.
        for (const auto& [key, value] : {std::pair{"width", width}, {"height", height}, {"total", total},
                                         {"planes", planes}, {"start", start}, {"charincrement", increment}})
            if (value == -1)
                return FailAt(game, "INI file corrupt",
                              DriverPlace(keys, game.DriverPath, section, key) + ": -1 stands for no value");
        // The offset tables hold 64 columns and rows, the palette groups
        // cover 1 to 7 planes; a bank cannot have fewer than no sprites.
        const auto outOfRange = [&](const char* key, int value, int low, int high) {
            return FailAt(game, "INI file corrupt",
                          DriverPlace(keys, game.DriverPath, section, key) +
                              Format(": %d is not %d to %d", value, low, high));
        };
        // These limits come before the lists are read because the offset tables have a fixed size.
        // Once width is at most kMaxSpriteSide, a count equal to width also proves that no offset
        // was left out for lack of room.
        if (width < 1 || width > kMaxSpriteSide) return outOfRange("width", width, 1, kMaxSpriteSide);
        if (height < 1 || height > kMaxSpriteSide) return outOfRange("height", height, 1, kMaxSpriteSide);
        if (bank.total < 0) return outOfRange("total", bank.total, 0, INT32_MAX);
        if (layout.planes < 1 || layout.planes > kMaxPlanes) return outOfRange("planes", layout.planes, 1, kMaxPlanes);

        const std::vector<std::string_view> planeTokens = keys.Tokens(section, "planeoffsets");
        // The count is tested before the loop below indexes planeoffsets by plane, which would
        // otherwise run past the end of a short list.
        if (static_cast<int>(planeTokens.size()) != layout.planes)
            return CountFails(keys, game, section, "planeoffsets", "INI file corrupt - planeoffsets",
                              static_cast<int>(planeTokens.size()), layout.planes, "a plane count");
        if (!WholeList(keys, game, section, "planeoffsets", "INI file corrupt - planeoffsets", planeTokens))
            return false;
        std::vector<std::string> planeoffsets = ConfigTokens(keys, section, "planeoffsets");
        for (int p = 0; p < layout.planes; ++p)
            layout.planeoffsets[p] = ParseDecimal(planeoffsets[static_cast<size_t>(p)].c_str());

        int count = 0;
        ParseNumberList(keys, section, "xoffsets", layout.xoffsets, kMaxSpriteSide, count);
        // This list is split at spaces only, unlike planeoffsets: eight numbers with a tab between
        // two of them count as 7 and fail for a width of 8.
        if (count != width)
            return CountFails(keys, game, section, "xoffsets", "INI file corrupt - xoffsets", count, width, "a width");
        if (!WholeList(keys, game, section, "xoffsets", "INI file corrupt - xoffsets",
                       SpaceTokens(keys.Find(section, "xoffsets"))))
            return false;
        ParseNumberList(keys, section, "yoffsets", layout.yoffsets, kMaxSpriteSide, count);
        if (count != height)
            return CountFails(keys, game, section, "yoffsets", "INI file corrupt - yoffsets", count, height, "a height");
        if (!WholeList(keys, game, section, "yoffsets", "INI file corrupt - yoffsets",
                       SpaceTokens(keys.Find(section, "yoffsets"))))
            return false;

        // Quarter turns show a W x H layout as an H x W sprite.
        if (OrientationSwapsAxes(game.Orientation)) std::swap(width, height);
        // The bank holds the size as shown, while the offset lists keep the order of the file. The
        // swap must follow the count checks: a layout 16 wide and 32 high needs 16 xoffsets and 32
        // yoffsets, and a quarter turn then makes bank.width 32 and bank.height 16.
        bank.width = width;
        bank.height = height;
    }
    return true;
}

// Works in two passes, first counting the entries so that GfxRoms gets its final size, then
// parsing each one into its place.
bool ReadRomList(const DriverKeys& keys, GameDriverRecord& game) {
    int count = 0;
    for (;;) {
        char key[32];
        snprintf(key, sizeof key, "Rom%d", count + 1);
        auto value = keys.Find("GraphicsRoms", key);
        // The first gap ends the list: with Rom1, Rom2 and Rom4 the count is 2 and Rom4 is not
        // read.
        if (!value || *value == "None") break;
        ++count;
    }
    if (count == 0)
        return FailAt(game, "INI file corrupt - graphicsroms",
                      DriverPlace(keys, game.DriverPath, "GraphicsRoms", nullptr) + " has no Rom1");

    try {
        game.GfxRoms.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return Fail(game, "GfxRoms malloc failed");
    }
    game.GfxRomCount = count;

    for (int j = 1; j <= count; ++j) {
        char key[32];
        snprintf(key, sizeof key, "Rom%d", j);
        std::vector<std::string> tokens = ConfigTokens(keys, "GraphicsRoms", key);
        char message[64];
        snprintf(message, sizeof message, "INI file corrupt - %s", key);
        // Exactly three tokens are wanted, so a file name with a blank in it fails here. A comment
        // that starts with '#' after the name is not counted.
        if (tokens.size() != 3)
            return FailAt(game, message,
                          DriverPlace(keys, game.DriverPath, "GraphicsRoms", key) +
                              Format(": %d value%s, not an offset, a size and a file name",
                                     static_cast<int>(tokens.size()), tokens.size() == 1 ? "" : "s"));

        GfxRom& rom = game.GfxRoms[j - 1];
        rom.offset = ParseDecimal(tokens[0].c_str());
        int32_t size = ParseDecimal(tokens[1].c_str());
        rom.alternate = 0;
        // The mark has to be written as a negative decimal. -2147450880 is 0x80008000, which gives
        // a size of 32768 and alternate -1; the same bits written as 2147516416 would be clamped
        // by ParseDecimal to 2147483647 and carry no mark.
        if (size < 0) {
            // The sign bit of the size marks a ROM loaded into alternate bytes.
            size = static_cast<int32_t>(static_cast<uint32_t>(size) & 0x7FFFFFFFu);
            rom.alternate = -1;
        }
        rom.size = size;
        // The name is cut before it is checked, so the check applies to the name that is kept.
        rom.name = tokens[2].substr(0, kMaxRomName);
        if (!IsPlainFileName(rom.name))
            return FailAt(game, message,
                          DriverPlace(keys, game.DriverPath, "GraphicsRoms", key) + ": " + rom.name +
                              " is not a file name within the game's directory");
    }
    return true;
}

// The first bit of the bank's sprite that begins earliest.
int64_t FirstSpriteBit(const GfxDecode& layout, int32_t total) {
    // start counts bytes and charincrement counts bits, hence the factor 8. The sums are done in
    // 64 bits because the product of two 32-bit values can exceed 32 bits.
    const int64_t first = static_cast<int64_t>(layout.start) * 8;
    if (layout.charincrement >= 0 || total < 1) return first;
    // With a negative increment the last sprite begins earliest. For start 1000, increment -64 and
    // 10 sprites, that is 8000 - 9 * 64 = bit 7424.
    return first + static_cast<int64_t>(total - 1) * layout.charincrement;
}

// A bank whose sprites all begin past the end of the ROM image would show
// nothing but bits that are not there: an impossible layout like the others.
bool LayoutsInsideImage(const DriverKeys& keys, GameDriverRecord& game) {
    // The image size is the sum of the sizes declared in the driver file; the ROM files themselves
    // are loaded later. This is why the ROM list must be read before this check.
    int64_t bytes = 0;
    for (const GfxRom& rom : game.GfxRoms) bytes += rom.size;
    for (size_t i = 0; i < game.GfxBanks.size(); ++i) {
        const int32_t total = game.GfxBanks[i].total;
        // The bits of the image run from 0 to bytes * 8 - 1, so equality already lies outside: in
        // 1024 bytes, start 1024 gives bit 8192 and fails. Only the earliest sprite is tested, so
        // a bank that runs past the end part of the way is accepted, and an empty bank is skipped.
        if (total > 0 && FirstSpriteBit(game.GfxBanksExtra[i], total) >= bytes * 8) {
            const std::string section = Format("Decode%d", static_cast<int>(i) + 1);
            return FailAt(game, "INI file corrupt",
                          DriverPlace(keys, game.DriverPath, section.c_str(), "start") +
                              Format(": the sprites begin past the ROM image's %lld bytes",
                                     static_cast<long long>(bytes)));
        }
    }
    return true;
}

}  // namespace

int32_t ParseDecimal(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p && isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    // One sign at most is taken. In "+-5" the minus is then no digit, and the result is 0.
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Clamping after each digit keeps the 64-bit value from overflowing however many digits
        // follow. The ceiling is one above INT32_MAX so that -2147483648 can still be reached;
        // without a minus the same value ends as 2147483647.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
        ++p;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// When the key is absent or "None", values is left unwritten, so callers must look at count before
// they read it.
bool ParseNumberList(const DriverKeys& keys, const char* section, const char* key, int32_t* values,
                     int capacity, int& count) {
    count = 0;
    auto text = keys.Find(section, key);
    if (!text) return false;
    return NumberList(*text, values, capacity, count);
}

// The result is rounded down: 8 and 12 both give 3. A caller that needs an exact power of two has
// to test for it separately, as LoadPalettes does.
int Log2(int32_t n) {
    int halvings = 0;
    while (n > 1) {
        n >>= 1;
        ++halvings;
    }
    return halvings;
}

// First gives each plane count in use one default palette, then reads Palette1, Palette2 and so on
// into the group of their size. The layouts must have been read, and the palette counts should be
// 0 on entry: a group already filled keeps its palettes and gets those of the file added behind
// them.
bool LoadPalettes(const DriverKeys& keys, GameDriverRecord& game) {
    bool onlyDefault[kPaletteGroups] = {};

    for (int i = 0; i < game.GfxDecodes; ++i) {
        int p = game.GfxBanksExtra[i].planes;
        // Banks with the same number of planes share one group, so it is built for the first of
        // them only.
        if (game.PaletteCounts[p] != 0) continue;
        size_t colors = size_t{1} << p;
        try {
            game.Palettes[p].assign(colors, PaletteColor{0, 0, 0, 0});
        } catch (const std::bad_alloc&) {
            return Fail(game, "Malloc failed creating default palettes");
        }
        // Groups above four planes start with the 16 table colours repeated.
        for (size_t c = 0; c < colors; ++c) game.Palettes[p][c] = DefaultPalette[c % 16];
        game.PaletteCounts[p] = 1;
        onlyDefault[p] = true;
    }

    for (int k = 1;; ++k) {
        char key[32];
        snprintf(key, sizeof key, "Palette%d", k);
        int32_t numbers[kMaxPaletteNumbers];
        int count = 0;
        ParseNumberList(keys, "Palette", key, numbers, kMaxPaletteNumbers, count);
        // An absent key, or "None", ends the numbered list and is the normal way out. A file
        // without any palettes succeeds too and keeps the defaults.
        if (count == 0) return true;

        int32_t n = numbers[0];
        // Log2 rounds down, so 12 colours give p = 3 and only the power-of-two test below rejects
        // them. That condition also checks p against kPaletteGroups before it indexes
        // PaletteCounts, so its order matters.
        int p = Log2(n);
        char message[kErrorMessageLength + 1];
        // A colour count must be a power of two that a layout of the game has:
        // palette p holds exactly 2^p colours.
        if (n < 1 || (n & (n - 1)) != 0 || p >= kPaletteGroups || game.PaletteCounts[p] == 0) {
            snprintf(message, sizeof message, "Palettes Corrupt, Cols = %d, %d", n, p);
            return Fail(game, message);
        }
        // A palette is its colour count followed by three numbers for each colour: 16 colours need
        // 49 numbers. A count above the array's size means that some numbers were not stored, so
        // it must fail before they are read.
        if (count > kMaxPaletteNumbers || count != 3 * n + 1) {
            snprintf(message, sizeof message, "Palettes Corrupt, argc = %d", count);
            return Fail(game, message);
        }

        PaletteColor* target;
        // The first palette of the file for a group overwrites the default one and leaves the
        // count at 1; later ones are appended.
        if (onlyDefault[p]) {
            onlyDefault[p] = false;
            target = game.Palettes[p].data();
        } else {
            try {
                game.Palettes[p].resize(game.Palettes[p].size() + static_cast<size_t>(n));
            } catch (const std::bad_alloc&) {
                return Fail(game, "Malloc failed creating palette");
            }
            ++game.PaletteCounts[p];
            // The pointer is taken after the resize, which may move the colours. With two palettes
            // of 16 in the group, the size grows from 32 to 48 and the new palette starts at index
            // 32.
            target = game.Palettes[p].data() + (game.Palettes[p].size() - static_cast<size_t>(n));
        }
        for (int c = 0; c < n; ++c) {
            // numbers[0] is the colour count, so colour c starts at 1 + 3 * c: colour 2 takes
            // numbers 7, 8 and 9.
            target[c].r = static_cast<unsigned char>(numbers[1 + 3 * c]);
            target[c].g = static_cast<unsigned char>(numbers[2 + 3 * c]);
            target[c].b = static_cast<unsigned char>(numbers[3 + 3 * c]);
            target[c].filler = 0;
        }
    }
}

// DriverPath should be set beforehand, as the error messages name it. A failure empties the whole
// record, not just the ROM list.
bool ReadGraphicsRoms(const DriverKeys& keys, GameDriverRecord& game) { return ReadRomList(keys, game); }

bool ReadDriverFile(const DriverKeys& keys, GameDriverRecord& game) {
    auto description = keys.Find("General", "Description");
    // The required Description also serves as the test that the file could be read at all: with no
    // entries the message blames the file, otherwise the section.
    if (!description || *description == "None")
        return FailAt(game, "Can't load .ini driver!",
                      keys.EntryCount() == 0 ? game.DriverPath + " cannot be read or holds no keys"
                                             : DriverPlace(keys, game.DriverPath, "General", nullptr) +
                                                   " has no Description");
    game.Description = std::string(description->substr(0, kMaxDescription));

    const auto layouts = keys.Find("Layout", "GfxDecodes");
    const std::string layoutsPlace = DriverPlace(keys, game.DriverPath, "Layout", "GfxDecodes");
    if (!layouts)
        return FailAt(game, "INI file error 'GfxDecodes'",
                      DriverPlace(keys, game.DriverPath, "Layout", nullptr) + " has no GfxDecodes");
    if (!IsWholeInteger(*layouts))
        return FailAt(game, "INI file error 'GfxDecodes'",
                      layoutsPlace + ": " + std::string(*layouts) + " is not a whole number");
    game.GfxDecodes = keys.Int("Layout", "GfxDecodes", 0);
    // The upper limit has to hold before ReadLayouts sizes its two vectors by this number.
    if (game.GfxDecodes <= 0 || game.GfxDecodes > kMaxLayouts)
        return FailAt(game, "INI file error 'GfxDecodes'",
                      layoutsPlace + Format(": %d is not 1 to %d", game.GfxDecodes, kMaxLayouts));
    // Stored before the layouts are read because ReadLayouts uses it to decide whether width and
    // height change places. A missing key means 0.
    game.Orientation = keys.Int("Layout", "Orientation", 0);

    if (!ReadLayouts(keys, game)) return false;
    if (!ReadRomList(keys, game)) return false;
    if (!LayoutsInsideImage(keys, game)) return false;
    if (!LoadPalettes(keys, game)) return false;
    return true;
}

// Fail clears GfxBanks, the vector this loop walks, so the return must follow at once.
bool CreateBankBitmaps(GameDriverRecord& game) {
    for (const GfxBank& bank : game.GfxBanks)
        if (!BankBitmapFits(bank)) return Fail(game, "CreateBitmap failed");
    return true;
}

// Works on a record in any state and may run twice in a row, which LoadGame relies on when a
// failed step has already emptied it. The shrink_to_fit calls ask for the memory back, which clear
// alone would keep.
void ReleaseModel(GameDriverRecord& game) {
    game.GfxBanks.clear();
    game.GfxBanks.shrink_to_fit();
    game.GfxBanksExtra.clear();
    game.GfxBanksExtra.shrink_to_fit();
    game.GfxRoms.clear();
    game.GfxRoms.shrink_to_fit();
    game.GfxRomData.clear();
    game.GfxRomData.shrink_to_fit();
    game.GfxRomsAsLoaded.clear();
    game.GfxRomsAsLoaded.shrink_to_fit();
    game.GfxRomStamps.clear();
    game.GfxRomDataSaved = SavedImage{};
    for (int p = 0; p < kPaletteGroups; ++p) {
        game.Palettes[p].clear();
        game.Palettes[p].shrink_to_fit();
        // The zero count is what lets the next LoadPalettes build its default palette for the
        // group.
        game.PaletteCounts[p] = 0;
    }
    game.GfxDecodes = 0;
    game.GfxRomCount = 0;
    game.Orientation = 0;
    game.Description.clear();
    game.GameName.clear();
    game.DriverPath.clear();
    game.RomDir.clear();
    game.RomZip.clear();
    game.GfxRomMembers.clear();
    game.ChangedFromBackups.clear();
    game.GameLoaded = false;
}

// Neither path nor romPath may be a string inside game, such as game.DriverPath: ReleaseModel
// clears those before the arguments are used.
bool LoadGame(const std::string& path, const std::string& romPath, GameDriverRecord& game,
              LoadFailure* failure) {
    LoadFailure ignored;
    LoadFailure& failed = failure ? *failure : ignored;
    // Set at the start so that the early returns report the driver file. Failures of the bitmap
    // check and of SwitchBank also leave this value; only LoadRomSet changes it.
    failed = LoadFailure::Driver;
    // Whatever an earlier game or a failed load left goes first.
    ReleaseModel(game);
    // DriverPath must name the file that was read: Revert and palette saving
    // open it again, and a cut path would name another file.
    if (path.size() > kMaxDriverPath) return Fail(game, "Can't load .ini driver!");

    const std::string file = FileNamePart(path);
    // The name ends at the first dot, not the last: "game1.old.ini" gives "game1". Without a dot
    // the whole file name is used, up to kMaxGameName bytes.
    game.GameName = file.substr(0, file.find('.')).substr(0, kMaxGameName);
    game.DriverPath = path;
    DriverKeys keys;
    // The result of Load is not tested here. A file that cannot be opened leaves no entries, and
    // ReadDriverFile reports that with its own message.
    keys.Load(ForwardSlashes(path));
    if (!ReadDriverFile(keys, game)) return false;
    // The driver's CRC32s find files renamed in a zip.
    if (!LoadRomSet(game, romPath, ReadRomCrcs(keys, game.GfxRoms))) {
        failed = LoadFailure::RomSet;
        ReleaseModel(game);
        return false;
    }
    if (!CreateBankBitmaps(game)) {
        ReleaseModel(game);
        return false;
    }
    // Bank 0 becomes current: its bitmap is made and decoded.
    if (!SwitchBank(game, -1, 0)) {
        ReleaseModel(game);
        return false;
    }
    // Set only after the last step has succeeded, since FreeGame goes by this flag.
    game.GameLoaded = true;
    failed = LoadFailure::None;
    return true;
}

// Reads the file again over the current contents of GameDriver without releasing them first. A
// failure empties GameDriver, its DriverPath included, so a second call would have no file to
// open.
bool ReadDriverFile() {
    DriverKeys keys;
    keys.Load(ForwardSlashes(GameDriver.DriverPath));
    return ReadDriverFile(keys, GameDriver);
}

// Uses the plane counts already in GameDriver, so its layouts must be loaded.
bool LoadPalettes() {
    DriverKeys keys;
    keys.Load(ForwardSlashes(GameDriver.DriverPath));
    return LoadPalettes(keys, GameDriver);
}

bool CreateBankBitmaps() { return CreateBankBitmaps(GameDriver); }

bool LoadGame(const std::string& path, LoadFailure* failure) {
    return LoadGame(path, Preferences.ROMPath, GameDriver, failure);
}

void ResetGame() { ReleaseModel(GameDriver); }

// Does nothing unless a load was completed, whereas ResetGame empties the record in any state.
void FreeGame() {
    if (GameDriver.GameLoaded) ResetGame();
}
