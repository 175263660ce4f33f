/*
 * Turns text describing how sprites lie in ROM data into a decoded picture, live, and can save the
 * result. The texts in g.buf are the working copy: ReadFields parses them into g.layout, and
 * ShowFields writes a layout out as text and reads it back, so notation, presets and banks all
 * pass the same check. While the dialog runs, KeysProc notices changed texts when idle and redraws
 * the view. Saving adds the layout to the open game or, for raw files, writes a new game and opens
 * it. All state is in globals, and g.raw must be set before fields are read, because it decides
 * which image they are checked against.
 */
#include "editor/layout_explorer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "drivers/driver_layout_append.h"
#include "drivers/new_game.h"
#include "editor/main_screen.h"
#include "editor/open_game.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "model/preferences.h"
#include "model/prompts.h"
#include "model/text.h"
#include "palette/palette_view.h"
#include "rom/bank_switch.h"
#include "rom/layout_notation.h"
#include "rom/layout_reach.h"
#include "rom/raw_rom_files.h"
#include "widgets/callback_button.h"
#include "widgets/clipboard.h"
#include "widgets/drawing.h"
#include "widgets/pointers.h"
#include "widgets/widgets.h"

namespace {

// ---------------------------------------------------------------- state

constexpr size_t kNotationSize = 2048;
constexpr size_t kNumberSize = 16;
constexpr size_t kListSize = 600;

using namespace explorer;

// The dialog objects hold pointers into these arrays and edit them in place, so the arrays must
// stay where they are while g_dialog is in use.
struct Buffers {
    char notation[kNotationSize] = "";
    char width[kNumberSize] = "", height[kNumberSize] = "", total[kNumberSize] = "";
    char planes[kNumberSize] = "", orientation[kNumberSize] = "", start[kNumberSize] = "";
    char increment[kNumberSize] = "";
    char planeoffsets[kListSize] = "", xoffsets[kListSize] = "", yoffsets[kListSize] = "";
    // Holds 63 characters; Copy cuts anything longer.
    char message[64] = "";
};

struct Explorer {
    Buffers buf;
    bool raw = false;  // the image is made of raw files
    // Set by Describe, so it belongs to the last layout that could be read; SaveLayout checks
    // `valid` before it looks here.
    int64_t outside = 0;  // sprites of the layout outside the image
    RawRomSet rawSet;
    ExplorerFields seen;  // the field texts the layout was last read from
    // Keeps the last good layout while the fields are unreadable; ApplyNotation and SpriteBytes
    // still build on it then.
    ExplorerLayout layout;
    bool valid = false;
    // Sprites in one row of the view, noted by DrawView so that Shift with a page key can step by
    // a whole row.
    int perRow = 1;
};

Explorer g;
// Starts zeroed: a null proc in the frame object tells LayoutExplorerDialog that Build has not run
// yet. The extra element is the end marker.
DIALOG g_dialog[kObjectCount + 1];

// The image the layout is read from: the raw files joined, or the open game's graphics. It is only
// a view, so don't keep it across anything that replaces either of them.
std::span<const uint8_t> Image() {
    return g.raw ? std::span<const uint8_t>(g.rawSet.image) : std::span<const uint8_t>(GameDriver.GfxRomData);
}

// Cuts the text to size - 1 characters and always ends it with a zero.
void Copy(char* dest, size_t size, const std::string& text) { snprintf(dest, size, "%s", text.c_str()); }

// The notation text is left out on purpose of this comparison set: typing there changes nothing
// until Enter applies it.
ExplorerFields FieldsNow() {
    ExplorerFields f;
    f.width = g.buf.width;
    f.height = g.buf.height;
    f.total = g.buf.total;
    f.planes = g.buf.planes;
    f.start = g.buf.start;
    f.increment = g.buf.increment;
    f.orientation = g.buf.orientation;
    f.planeoffsets = g.buf.planeoffsets;
    f.xoffsets = g.buf.xoffsets;
    f.yoffsets = g.buf.yoffsets;
    return f;
}

void SetMessage(const std::string& text) { Copy(g.buf.message, sizeof g.buf.message, text); }

// Expects g.layout to have just been read successfully. Besides the message it sets g.outside,
// which later decides whether the layout may be saved.
void Describe() {
    const DriverLayout& l = g.layout.layout;
    char text[64];
    g.outside = SpritesOutsideImage(l, static_cast<int64_t>(Image().size()));
    if (g.outside > 0)
        snprintf(text, sizeof text, "At 0x%X: %d sprites, %lld outside the image", static_cast<unsigned>(l.start),
                 l.total, static_cast<long long>(g.outside));
    else
        snprintf(text, sizeof text, "At 0x%X: %dx%d, %d bits, %d sprites", static_cast<unsigned>(l.start),
                 l.width, l.height, l.planes, l.total);
    SetMessage(text);
}

// Reads the fields; a valid layout becomes the explorer's.
void ReadFields() {
    // Noted even when the texts turn out to be bad; otherwise KeysProc would read and redraw the
    // same bad fields on every idle message.
    g.seen = FieldsNow();
    std::string message;
    // Read into a local first, so a failure leaves the last good layout in g.layout untouched.
    ExplorerLayout layout;
    if (ReadExplorerFields(g.seen, static_cast<int64_t>(Image().size()), layout, message)) {
        g.layout = layout;
        g.valid = true;
        Describe();
    } else {
        g.valid = false;
        SetMessage(message);
    }
}

// Puts a layout into the fields and makes it the explorer's by reading them back. What counts
// afterwards is what the texts say, including anything cut to fit a buffer.
void ShowFields(const ExplorerLayout& layout) {
    const ExplorerFields f = ExplorerFieldsOf(layout);
    Copy(g.buf.width, kNumberSize, f.width);
    Copy(g.buf.height, kNumberSize, f.height);
    Copy(g.buf.total, kNumberSize, f.total);
    Copy(g.buf.planes, kNumberSize, f.planes);
    Copy(g.buf.start, kNumberSize, f.start);
    Copy(g.buf.increment, kNumberSize, f.increment);
    Copy(g.buf.orientation, kNumberSize, f.orientation);
    Copy(g.buf.planeoffsets, kListSize, f.planeoffsets);
    Copy(g.buf.xoffsets, kListSize, f.xoffsets);
    Copy(g.buf.yoffsets, kListSize, f.yoffsets);
    // d2 is the edit cursor. A new text may be shorter than the old one, so the cursor is pulled
    // back to its end: at 5 after "65536", it goes to 2 when the text becomes "64".
    for (int i : {kWidth, kHeight, kTotal, kPlanes, kStart, kInc, kOrient, kPlaneOffs, kXOffs, kYOffs}) {
        DIALOG& d = g_dialog[i];
        d.d2 = std::min<int>(d.d2, static_cast<int>(strlen(static_cast<char*>(d.dp))));
    }
    ReadFields();
}

// ---------------------------------------------------------------- view

void DrawView(DIALOG* d) {
    // Everything is drawn off screen and copied in one go, so live changes don't flicker. Without
    // memory for the canvas the old view simply stays.
    BITMAP* canvas = create_bitmap_ex(8, d->w, d->h);
    if (!canvas) return;
    clear_to_color(canvas, kKitFace);
    if (g.valid) {
        const DriverLayout& l = g.layout.layout;
        const bool swap = OrientationSwapsAxes(g.layout.orientation);
        // The sprite's sides as shown: a 16x8 layout whose orientation swaps the axes takes 8
        // columns and 16 rows.
        const int sw = swap ? l.height : l.width, sh = swap ? l.width : l.height;
        // Two pixels on each side are kept for the frame. In the 316x114 view, 8x8 sprites give
        // 312 / 8 = 39 per row and 110 / 8 = 13 rows. The minimum of 1 still shows part of a
        // sprite larger than the view.
        const int perRow = std::max(1, (d->w - 4) / sw), rows = std::max(1, (d->h - 4) / sh);
        g.perRow = perRow;
        // No more sprites are decoded than fit, which keeps a redraw quick even for a layout with
        // a very large total.
        const int count = std::min(perRow * rows, l.total);
        const GfxDecode decode = DecodeOf(l);
        // The job points to `decode`, which therefore has to outlive it.
        DecodeJob job{&decode, l.width, l.height, count, g.layout.orientation};
        BITMAP* sprites = create_bitmap_ex(8, sw * count, sh);
        // The sprites are decoded side by side into one strip and then laid out in rows. With 39
        // per row and 8x8 sprites, sprite 40 goes to column 1 of row 1, at (10, 10). If decoding
        // fails the view stays empty.
        if (sprites && DecodeBankFast(job, Image(), sprites).ok()) {
            for (int n = 0; n < count; ++n)
                blit(sprites, canvas, n * sw, 0, 2 + (n % perRow) * sw, 2 + (n / perRow) * sh, sw, sh);
        }
        if (sprites) destroy_bitmap(sprites);
    } else {
        textout_centre_ex(canvas, font, "No valid layout", d->w / 2, d->h / 2 - 4, kKitText, -1);
        // The reason in full below it, over as many lines as it takes: the
        // message line above the view cuts what is wider than the screen.
        std::string rest = g.buf.message;
        for (int y = d->h / 2 + 10; !rest.empty(); y += text_height(font) + 2) {
            // The line is shortened until it fits, but never below one character, so each pass
            // takes something off `rest` and the loop ends.
            size_t n = rest.size();
            while (n > 1 && text_length(font, rest.substr(0, n).c_str()) > d->w - 8) --n;
            // Breaks at the last blank up to and including position n, so a word ending exactly
            // there stays whole: "no such number" cut at 7 or at 9 gives "no such" both times. A
            // blank at position 0 is ignored, since it would make an empty line; a word without a
            // blank before it is split.
            const size_t blank = rest.rfind(' ', n);
            if (n < rest.size() && blank != std::string::npos && blank > 0) n = blank;
            textout_centre_ex(canvas, font, rest.substr(0, n).c_str(), d->w / 2, y, kKitText, -1);
            // Also drops the blanks after the break, so the next line starts with a word; if only
            // blanks are left, all of it goes.
            rest.erase(0, rest.find_first_not_of(' ', n) == std::string::npos ? rest.size() : rest.find_first_not_of(' ', n));
        }
    }
    DrawWidgetFrame(canvas, d->w, d->h, false, false);
    blit(canvas, gui_get_screen(), 0, 0, d->x, d->y, d->w, d->h);
    destroy_bitmap(canvas);
}

int ViewProc(int msg, DIALOG* d, int) {
    if (msg == MSG_DRAW) DrawView(d);
    return D_O_K;
}

// Redraws just what a change of layout alters. The start field is among them because StepStart
// rewrites its text without the edit object knowing. The mouse pointer is hidden meanwhile so that
// it isn't painted over.
void RedrawLive() {
    scare_mouse();
    object_message(&g_dialog[kView], MSG_DRAW, 0);
    object_message(&g_dialog[kMessage], MSG_DRAW, 0);
    object_message(&g_dialog[kStart], MSG_DRAW, 0);
    unscare_mouse();
}

// ---------------------------------------------------------------- actions

void ApplyNotation() {
    // On failure only the message changes: the fields and the layout shown before stay as they
    // are.
    NotationLayout read;
    std::string error;
    if (!ReadLayoutNotation(g.buf.notation, static_cast<int64_t>(Image().size()), read, error)) {
        SetMessage(error);
        return;
    }
    // Works on a copy of the current layout, because the start and the orientation are kept from
    // it and only the shape comes from the notation.
    ExplorerLayout layout = g.layout;
    DriverLayout& l = layout.layout;
    if (!g.valid) {  // the fields' own start and orientation stand when they can be read
        int32_t v = 0;
        // g.layout is older than the fields here, so its start may not be what the user sees. With
        // "1024" in the start field and an unreadable width, 1024 is kept; an unreadable start
        // becomes 0.
        l.start = ReadFieldNumber(g.buf.start, 0, 0x7fffffff, v) ? v : 0;
        layout.orientation = ReadFieldNumber(g.buf.orientation, 0, 6, v) ? v : 0;
    }
    SetShapeFromNotation(read, l);
    ShowFields(layout);
}

// Moves the start by `bytes`, kept inside the image.
void StepStart(int64_t bytes) {
    int32_t start = 0;
    if (!ReadFieldNumber(g.buf.start, 0, 0x7fffffff, start)) start = 0;
    // For an empty image this is 0 rather than -1, since clamp needs its upper bound not to lie
    // below the lower one.
    const int64_t last = std::max<int64_t>(static_cast<int64_t>(Image().size()) - 1, 0);
    // The sum is made in 64 bits, so it can't overflow. In an image of 65536 bytes, a start of
    // 65530 moved by 32 stops at 65535.
    const int64_t next = std::clamp<int64_t>(start + bytes, 0, last);
    Copy(g.buf.start, kNumberSize, std::to_string(next));
    g_dialog[kStart].d2 = static_cast<int>(strlen(g.buf.start));
    // Reading at once also updates g.seen, so the next idle message finds nothing to do.
    ReadFields();
    RedrawLive();
}

// The increment is counted in bits: 256 is 32 bytes. At least 1 is returned, so the page keys
// still move when it is below 8.
int64_t SpriteBytes() { return std::max<int64_t>(1, g.layout.layout.charincrement / 8); }

bool SaveAsNewGame();

// Adds the layout to the driver file and to the game, and shows its bank.
bool SaveLayout() {
    // True means the explorer may close; every false leaves it open with the fields as they were.
    if (!g.valid) {
        ShowAlert("The layout cannot be saved:", g.buf.message, "", "&Okay", nullptr, 'o', 0);
        return false;
    }
    // Sprites that read bits the image does not have could be shown but
    // never encoded back: their edits would be lost.
    if (g.outside > 0) {
        const std::string count = Format("%lld of its sprites lie outside the image,", static_cast<long long>(g.outside));
        ShowAlert("The layout cannot be saved:", count.c_str(), "so their edits could not be saved.", "&Okay", nullptr,
                  'o', 0);
        return false;
    }
    // Raw files have no driver to add to, so this has to come before any use of the current bank.
    if (g.raw) return SaveAsNewGame();
    const int old = EditorState.CurrentBank;
    // Taken before AddLayout, which can move the records that LayoutRecord points to.
    const int oldPlanes = LayoutRecord(old) ? LayoutRecord(old)->planes : -1;
    int added = 0;
    std::string error;
    if (!AddLayout(GameDriver, g.layout.layout, added, error)) {
        ShowError("%s", error.c_str());
        return false;
    }
    EditorState.ViewBank = BankRecord(old);  // the banks may have moved
    ShowBusyPointer();
    if (SwitchBank(old, added)) {
        SelectBank(added);
        // The palette is chosen afresh only when the number of planes differs from the old bank's,
        // so an equally deep bank keeps the current one.
        if (oldPlanes != g.layout.layout.planes) PaletteForBank();
    }
    ShowModePointer();
    return true;
}

// ---------------------------------------------------------------- new game

// The game name dialog; false when it is cancelled.
bool AskGameName(std::string& name) {
    static char buffer[kMaxGameName + 1];
    // The buffer is static, so the name from the last time has to be cleared.
    buffer[0] = '\0';
    DIALOG d[] = {
        {ShadowBoxProc, 0, 0, 216, 76, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
        {CenteredTextProc, 0, 6, 216, 1, 1, 3, 0, 0, 0, 0, const_cast<char*>("Save as a new game"), nullptr, nullptr},
        {TextProc, 8, 28, 1, 1, 1, 3, 0, 0, 0, 0, const_cast<char*>("Game name:"), nullptr, nullptr},
        {EditProc, 96, 26, 112, 12, 1, 3, 0, D_EXIT, static_cast<int>(kMaxGameName), 0, buffer, nullptr, nullptr},
        {ButtonProc, 20, 52, 80, 16, 1, 3, 'o', D_EXIT, 0, 0, const_cast<char*>("&OK"), nullptr, nullptr},
        {ButtonProc, 116, 52, 80, 16, 1, 3, 'c', D_EXIT, 0, 0, const_cast<char*>("&Cancel"), nullptr, nullptr},
        {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    };
    centre_dialog(d);
    set_dialog_color(d, 1, 3);
    const int chosen = do_dialog(d, 3);
    // Enter in the name field ends the dialog with object 3 and the OK button with 4. Cancel gives
    // 5 and Escape -1, and both count as cancelled.
    if (chosen != 3 && chosen != 4) return false;
    name = buffer;
    return true;
}

// Writes the new game of the raw files and the layout, and opens it.
bool SaveAsNewGame() {
    std::string name;
    if (!AskGameName(name)) return false;
    std::string driver;
    // If this fails nothing is opened, and the raw files stay loaded so that saving can be tried
    // again.
    if (!WriteNewGame(name, g.layout, g.rawSet, Preferences.ROMPath, driver)) return false;
    ShowBusyPointer();
    OpenGame(driver);
    ShowModePointer();
    return true;
}

// ---------------------------------------------------------------- presets

struct Preset {
    const char* name;
    const char* notation;
};

// Offsets and increments are in bits, and RGN_FRAC scales with the image, so a preset suits any
// size. In "16x16 from 8x8, nibbles" an 8x8 part takes 8 rows of 32 bits, 256 in all: the right
// half starts at 256, the lower half at 512, and four parts make the increment of 128*8. Entry 0
// is also the starting layout for raw files.
const Preset kPresets[] = {
    {"1 bit, 8x8", "{ 8,8, RGN_FRAC(1,1), 1, { 0 }, { STEP8(0,1) }, { STEP8(0,8) }, 8*8 }"},
    {"2 bits, planar halves", "{ 8,8, RGN_FRAC(1,2), 2, { RGN_FRAC(0,2), RGN_FRAC(1,2) }, { STEP8(0,1) }, { STEP8(0,8) }, 8*8 }"},
    {"3 bits, planar thirds", "{ 8,8, RGN_FRAC(1,3), 3, { RGN_FRAC(0,3), RGN_FRAC(1,3), RGN_FRAC(2,3) }, { STEP8(0,1) }, { STEP8(0,8) }, 8*8 }"},
    {"4 bits, planar quarters", "{ 8,8, RGN_FRAC(1,4), 4, { RGN_FRAC(0,4), RGN_FRAC(1,4), RGN_FRAC(2,4), RGN_FRAC(3,4) }, { STEP8(0,1) }, { STEP8(0,8) }, 8*8 }"},
    {"2 bits, neighbouring bits", "{ 8,8, RGN_FRAC(1,1), 2, { 0, 1 }, { STEP8(0,2) }, { STEP8(0,16) }, 16*8 }"},
    {"2 bits, neighbouring bytes", "{ 8,8, RGN_FRAC(1,1), 2, { 0, 8 }, { STEP8(0,1) }, { STEP8(0,16) }, 16*8 }"},
    {"4 bits, neighbouring bytes", "{ 8,8, RGN_FRAC(1,1), 4, { 0, 8, 16, 24 }, { STEP8(0,1) }, { STEP8(0,32) }, 32*8 }"},
    {"4 bits, packed nibbles", "{ 8,8, RGN_FRAC(1,1), 4, { 0, 1, 2, 3 }, { STEP8(0,4) }, { STEP8(0,32) }, 32*8 }"},
    {"16x16 from 8x8, nibbles", "{ 16,16, RGN_FRAC(1,1), 4, { 0, 1, 2, 3 }, { STEP8(0,4), STEP8(256,4) }, { STEP8(0,32), STEP8(512,32) }, 128*8 }"},
    {"16x16 from 8x8, quarters", "{ 16,16, RGN_FRAC(1,4), 4, { RGN_FRAC(0,4), RGN_FRAC(1,4), RGN_FRAC(2,4), RGN_FRAC(3,4) }, { STEP8(0,1), STEP8(64,1) }, { STEP8(0,8), STEP8(128,8) }, 32*8 }"},
    {"32x32 from 8x8, nibbles", "{ 32,32, RGN_FRAC(1,1), 4, { 0, 1, 2, 3 }, { STEP8(0,4), STEP8(256,4), STEP8(512,4), STEP8(768,4) }, { STEP8(0,32), STEP8(1024,32), STEP8(2048,32), STEP8(3072,32) }, 512*8 }"},
};
constexpr size_t kPresetCount = sizeof kPresets / sizeof kPresets[0];

// The row of kPresets picked in the menu, -1 for none.
int g_presetChosen = -1;

// Allegro calls a menu item's function without arguments, so each preset gets its own instance
// that knows its index.
template <size_t I>
int ChoosePreset() {
    g_presetChosen = static_cast<int>(I);
    return D_O_K;
}

// Expands to one item per preset, in table order, plus the empty entry that ends an Allegro menu.
// A new row in kPresets appears here by itself.
template <size_t... I>
std::array<MENU, kPresetCount + 1> PresetMenu(std::index_sequence<I...>) {
    return {{{const_cast<char*>(kPresets[I].name), ChoosePreset<I>, nullptr, 0, nullptr}...,
             {nullptr, nullptr, nullptr, 0, nullptr}}};
}

int PresetsButton(DIALOG* d) {
    static auto menu = PresetMenu(std::make_index_sequence<kPresetCount>());
    // Reset first, or closing the menu without a choice would apply the previous preset again.
    g_presetChosen = -1;
    do_menu(menu.data(), d->x, d->y + d->h);
    if (g_presetChosen >= 0) {
        Copy(g.buf.notation, kNotationSize, kPresets[g_presetChosen].notation);
        g_dialog[kNotation].d2 = 0;  // shows the notation from its start
        ApplyNotation();
    }
    return D_REDRAW;
}

// ---------------------------------------------------------------- objects

// The notation field: Enter reads the text. A paste takes source of several
// lines as it stands in the emulator's files, line comments included.
int NotationProc(int msg, DIALOG* d, int c) {
    // Line comments must go before the lines are joined: in a single line, the first "//" would
    // swallow everything after it.
    if (msg == MSG_CHAR && IsPasteKey(c))
        return PasteIntoEdit(d, FlattenPastedText(WithoutLineComments(ReadClipboardText())));
    // The key's scan code is in the upper byte. Enter is taken here and reported as used, so no
    // other object acts on it.
    if (msg == MSG_CHAR && ((c >> 8) == KEY_ENTER || (c >> 8) == KEY_ENTER_PAD)) {
        ApplyNotation();
        return D_USED_CHAR | D_REDRAW;
    }
    return EditProc(msg, d, c);
}

// A number field. Its cursor starts at the front, so a list of offsets
// longer than the field shows its first numbers rather than its last ones.
int FieldProc(int msg, DIALOG* d, int c) {
    const int result = EditProc(msg, d, c);
    // Done after EditProc has handled the start message, so its own placing of the cursor is
    // overridden.
    if (msg == MSG_START) d->d2 = 0;
    return result;
}

// The message line under the fields.
int MessageProc(int msg, DIALOG* d, int) {
    if (msg != MSG_DRAW) return D_O_K;
    // Clears the whole line first, since a shorter message would leave the end of the longer one
    // standing.
    rectfill(gui_get_screen(), d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, kKitFace);
    textout_ex(gui_get_screen(), font, g.buf.message, d->x, d->y + 1, kKitText, kKitFace);
    return D_O_K;
}

// Keys the fields leave alone, and the live redraw when a field changed.
int KeysProc(int msg, DIALOG*, int c) {
    switch (msg) {
        case MSG_IDLE:
            // Comparing texts catches every way a field can change, whether typed, pasted or
            // deleted, without the fields having to report it.
            if (!(FieldsNow() == g.seen)) {
                ReadFields();
                RedrawLive();
            }
            return D_O_K;
        case MSG_XCHAR: {
            const int scan = c >> 8;
            const bool shift = key_shifts & KB_SHIFT_FLAG;
            // With Alt held, Allegro delivers a letter with a zero character part; a plain "s" or
            // Ctrl+S has a nonzero one and is not taken for saving.
            if (scan == KEY_S && (c & 0xff) == 0) return SaveLayout() ? D_CLOSE : D_REDRAW;
            // Alt with the button's letter, which the focused text field
            // would otherwise leave to nobody.
            if (scan == KEY_P && (c & 0xff) == 0) return PresetsButton(&g_dialog[kPresetsButton]);
            // Up and Down move by a byte, the page keys by a sprite, and with Shift by a row of
            // the view: 32-byte sprites at 39 per row make 1248 bytes. This lines the picture up
            // when the data starts at an odd place.
            if (scan == KEY_UP) StepStart(-1);
            else if (scan == KEY_DOWN) StepStart(+1);
            else if (scan == KEY_PGUP) StepStart(-SpriteBytes() * (shift ? g.perRow : 1));
            else if (scan == KEY_PGDN) StepStart(+SpriteBytes() * (shift ? g.perRow : 1));
            else return D_O_K;
            return D_USED_CHAR;
        }
        default:
            return D_O_K;
    }
}

char* Text(const char* s) { return const_cast<char*>(s); }

DIALOG Label(int x, int y, const char* text) {
    return DIALOG{TextProc, x, y, 1, 1, 1, 3, 0, 0, 0, 0, Text(text), nullptr, nullptr};
}

DIALOG Field(int x, int y, int w, char* buffer, size_t size) {
    return DIALOG{FieldProc, x, y, w, 12, 1, 3, 0, 0, static_cast<int>(size) - 1, 0, buffer, nullptr, nullptr};
}

// Places are relative to a 320x240 box at the origin; centre_dialog moves them later. Running this
// again would throw away the cursors and the centred position.
void Build() {
    Buffers& b = g.buf;
    DIALOG* d = g_dialog;
    d[kFrame] = DIALOG{ShadowBoxProc, 0, 0, 320, 240, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    d[kTitle] = DIALOG{CenteredTextProc, 0, 4, 320, 1, 1, 3, 0, 0, 0, 0, Text("Layout Explorer"), nullptr, nullptr};
    d[kNotationLabel] = Label(4, 18, "Layout");
    d[kNotation] = DIALOG{NotationProc, 56, 16, 260, 12, 1, 3, 0, 0, static_cast<int>(kNotationSize) - 1, 0,
                          b.notation, nullptr, nullptr};
    d[kWidthLabel] = Label(4, 34, "W");
    d[kWidth] = Field(14, 32, 32, b.width, kNumberSize);
    d[kHeightLabel] = Label(50, 34, "H");
    d[kHeight] = Field(60, 32, 32, b.height, kNumberSize);
    d[kTotalLabel] = Label(98, 34, "Total");
    d[kTotal] = Field(140, 32, 56, b.total, kNumberSize);
    d[kPlanesLabel] = Label(202, 34, "Bits");
    d[kPlanes] = Field(236, 32, 28, b.planes, kNumberSize);
    d[kOrientLabel] = Label(270, 34, "Or");
    d[kOrient] = Field(288, 32, 28, b.orientation, kNumberSize);
    d[kStartLabel] = Label(4, 50, "Start");
    d[kStart] = Field(46, 48, 84, b.start, kNumberSize);
    d[kIncLabel] = Label(136, 50, "Inc");
    d[kInc] = Field(164, 48, 60, b.increment, kNumberSize);
    d[kPresetsButton] = DIALOG{CallbackButton, 230, 47, 86, 14, 1, 3, 'p', D_EXIT, 0, 0, Text("&Presets"),
                         ButtonCallbackData(PresetsButton), nullptr};
    d[kPlaneOffsLabel] = Label(4, 66, "Planes");
    d[kPlaneOffs] = Field(56, 64, 260, b.planeoffsets, kListSize);
    d[kXOffsLabel] = Label(4, 82, "X offs");
    d[kXOffs] = Field(56, 80, 260, b.xoffsets, kListSize);
    d[kYOffsLabel] = Label(4, 98, "Y offs");
    d[kYOffs] = Field(56, 96, 260, b.yoffsets, kListSize);
    d[kMessage] = DIALOG{MessageProc, 4, 112, 312, 10, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    d[kView] = DIALOG{ViewProc, 2, 124, 316, 114, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    // Has no size and draws nothing; it is there to receive idle messages and the keys no other
    // object used.
    d[kKeys] = DIALOG{KeysProc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    d[kObjectCount] = DIALOG{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
}

// The explorer starts from the current bank's layout.
void StartFromCurrentBank() {
    ExplorerLayout e;
    // An orientation outside 0 to 6 is treated as 0, the same range ApplyNotation accepts.
    e.orientation = GameDriver.Orientation >= 0 && GameDriver.Orientation <= 6 ? GameDriver.Orientation : 0;
    const GfxDecode* decode = LayoutRecord(EditorState.CurrentBank);
    const GfxBank* bank = BankRecord(EditorState.CurrentBank);
    DriverLayout& l = e.layout;
    if (decode && bank) {
        l.width = LayoutWidth(*bank, GameDriver.Orientation);
        l.height = LayoutHeight(*bank, GameDriver.Orientation);
        l.total = bank->total;
        l.planes = decode->planes;
        l.start = decode->start;
        l.charincrement = decode->charincrement;
        // The counts are limited before copying, so a negative one copies nothing and a large one
        // stops at the constant's limit.
        l.planeoffsets.assign(decode->planeoffsets, decode->planeoffsets + std::clamp(l.planes, 0, kMaxPlaneOffsets));
        l.xoffsets.assign(decode->xoffsets, decode->xoffsets + std::clamp(l.width, 0, kMaxSpriteSide));
        l.yoffsets.assign(decode->yoffsets, decode->yoffsets + std::clamp(l.height, 0, kMaxSpriteSide));
    }
    // The old notation would describe some other layout than the bank's, so it is cleared.
    g.buf.notation[0] = '\0';
    g_dialog[kNotation].d2 = 0;
    ShowFields(e);
}

// Without a game the explorer starts from a preset over the whole image.
void StartFromPreset(size_t preset) {
    // A plain 8x8 layout of one bit, 64 bits to a sprite. It fills the fields first, so that
    // ApplyNotation finds a start and an orientation of this run there and not those of an earlier
    // one.
    ExplorerLayout e;
    e.layout.width = e.layout.height = 8;
    e.layout.total = 1;
    e.layout.planes = 1;
    e.layout.charincrement = 64;
    e.layout.planeoffsets = {0};
    g.layout = e;
    g.valid = true;
    ShowFields(e);
    Copy(g.buf.notation, kNotationSize, kPresets[preset].notation);
    g_dialog[kNotation].d2 = 0;  // shows the notation from its start
    ApplyNotation();
}

}  // namespace

// Loads a layout over the game's image without running the dialog. The dialog has to be built
// first, because ShowFields adjusts the cursors of its objects.
void ExploreLayout(const ExplorerLayout& layout) {
    LayoutExplorerDialog();
    g.raw = false;
    g.buf.notation[0] = '\0';
    ShowFields(layout);
}

// Points to the live buffer, so the text changes with the next message; copy it to keep it.
const char* ExplorerMessage() { return g.buf.message; }

DIALOG* LayoutExplorerDialog() {
    if (!g_dialog[kFrame].proc) Build();
    return g_dialog;
}

int LayoutExplorerCommand() {
    DIALOG* dialog = LayoutExplorerDialog();
    // Decided before the fields are filled, since they are checked against the size of the image
    // this selects.
    g.raw = !GameDriver.GameLoaded;
    if (g.raw) {
        if (!ChooseRawRomFiles(g.rawSet)) return D_REDRAW;
        StartFromPreset(0);
    } else {
        StartFromCurrentBank();
    }
    centre_dialog(dialog);
    set_dialog_color(dialog, 1, 3);
    do_dialog(dialog, kNotation);
    // The raw files are not kept once the explorer is left.
    g.rawSet = RawRomSet();
    // The raw image has just been emptied, so Image has to go back to the game's data.
    g.raw = false;
    return D_REDRAW;
}
