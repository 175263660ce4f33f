/*
 * Lets the user pick a driver from a scanned list, with a panel beside it describing the selected
 * entry. SelectDriver clears ChosenDriverPath and runs the dialog, whose list object builds the
 * catalogue at MSG_START and frees it at MSG_END. The path therefore has to be copied out while
 * the dialog is still open, which Choose does for the OK button and for a double click.
 * CatalogueSelection mirrors the list's `d1`, so that the button and the panel can find the row. A
 * path still empty afterwards means that nothing was chosen.
 */
#include "editor/driver_dialog.h"

#include <cstdio>

#include "drivers/driver_scan.h"
#include "drivers/subdirs.h"
#include "model/file_places.h"
#include "editor/commands.h"
#include "model/prompts.h"
#include "widgets/callback_button.h"
#include "widgets/drawing.h"
#include "widgets/pointers.h"
#include "widgets/widgets.h"

std::string ChosenDriverPath;

namespace {

constexpr int kCarriageReturn = 13;
// A key as Allegro's keyboard buffer holds it: the scan code in the high byte, the ASCII code (9
// for Tab) in the low one.
constexpr int kTabKey = (KEY_TAB << 8) | 9;
// Width of the scroll bar the list draws when its rows do not fit.
constexpr int kScrollBarWidth = 13;

// The info panel's three boxes, relative to its corner beside the list.
constexpr int kPanelGap = 4;
constexpr int kPanelWidth = 101;

DriverDialogRunner g_runner = nullptr;

void* Text(const char* text) { return const_cast<char*>(text); }

// SelectDriver reaches the list by its index, so the order of the entries has to agree with the
// object constants. The entry with a null procedure ends the array for Allegro.
DIALOG g_dialog[kDriverObjectCount + 1] = {
    {ShadowBoxProc, 0, 0, 314, 160, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {CenteredTextProc, 152, 8, 1, 1, 1, 3, 0, 0, 0, 0, Text("Select a Driver..."), nullptr,
     nullptr},
    {CallbackButton, 220, 107, 80, 16, 1, 3, 0, D_EXIT, 0, 0, Text("OK"),
     ButtonCallbackData(ChooseDriver), nullptr},
    {CallbackButton, 220, 129, 80, 16, 1, 3, 27, D_EXIT, 0, 0, Text("Cancel"),
     ButtonCallbackData(CancelDriver), nullptr},
    {DriverListProc, 8, 26, 196, 119, 1, 3, 0, D_EXIT, 0, 0,
     reinterpret_cast<void*>(DriverListGetter), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

bool IsAsciiLetterOrDigit(int ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

int Capital(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

bool BeginsWith(const CatalogueEntry& entry, int capital) {
    return !entry.description.empty() &&
           Capital(static_cast<unsigned char>(entry.description[0])) == capital;
}

// Two pixels above and two below the rows belong to the border: with a font 8 pixels high, a list
// 119 high shows 115 / 8 = 14 whole rows.
int ListRows(const DIALOG* d) {
    const int th = text_height(font);
    return th > 0 ? (d->h - 4) / th : 0;
}

bool ValidRow(int row) { return row >= 0 && row < static_cast<int>(DriverCatalogue.size()); }

void Choose(int row) {
    ShowBusyPointer();
    // The path is copied, as the catalogue is freed when the dialog ends. An invalid row, as with
    // an empty list, leaves the path as it was.
    if (ValidRow(row)) ChosenDriverPath = DriverCatalogue[static_cast<size_t>(row)].path;
}

// The list row under the mouse, or -1 when the mouse is on the scroll bar
// or below the last entry.
int RowUnderMouse(const DIALOG* d) {
    const int count = static_cast<int>(DriverCatalogue.size());
    const int rows = ListRows(d);
    const int th = text_height(font);
    if (th <= 0 || rows <= 0) return -1;
    // The right-hand strip is a scroll bar only when the rows do not fit; otherwise it is part of
    // the rows.
    if (count > rows && gui_mouse_x() >= d->x + d->w - kScrollBarWidth) return -1;
    const int offset = (gui_mouse_y() - d->y - 2) / th;
    // Division truncates toward zero, so a mouse one pixel above the first row would also give
    // offset 0; the test on the y position itself rules that out.
    if (gui_mouse_y() < d->y + 2 || offset >= rows) return -1;
    const int row = d->d2 + offset;
    return row < count ? row : -1;
}

int SelectByLetter(DIALOG* d, int ch) {
    if (DriverCatalogue.empty()) return D_USED_CHAR;
    const int row = TypeAheadRow(DriverCatalogue, d->d1, ch);
    if (row < 0) return D_USED_CHAR;
    d->d1 = row;
    d->d2 = TopRowFor(row, d->d2, static_cast<int>(DriverCatalogue.size()), ListRows(d));
    CatalogueSelection = row;
    // This skips the panel drawing at the end of DriverListProc; the redraw asked for here sends
    // MSG_DRAW to the list, which draws the panel as well.
    return D_REDRAW;
}

std::string DirectoryText(int dirTag) {
    switch (dirTag) {
    case kTagDrivers: return "DRIVERS";
    case kTagExpdriv: return "EXPDRIV";
    case kTagSkipped: return "--------";
    default:
        if (dirTag >= 0 && dirTag < SubdirCount) return SubdirNames[static_cast<size_t>(dirTag)];
        return "";
    }
}

std::string Format(const char* format, const char* text) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, text);
    return buffer;
}

}  // namespace

DIALOG* DriverDialog() { return g_dialog; }

void SetDriverDialogRunner(DriverDialogRunner runner) { g_runner = runner; }

char* DriverListGetter(int index, int* count) {
    // Allegro's list protocol: a negative index asks for the number of entries, any other for the
    // text of that row. The text belongs to the catalogue, so the pointer must not be kept after
    // FreeCatalogue.
    if (index < 0) {
        if (count) *count = static_cast<int>(DriverCatalogue.size());
        return nullptr;
    }
    if (!ValidRow(index)) return nullptr;
    return const_cast<char*>(DriverCatalogue[static_cast<size_t>(index)].description.c_str());
}

int TypeAheadRow(const std::vector<CatalogueEntry>& entries, int selected, int ch) {
    if (!IsAsciiLetterOrDigit(ch)) return -1;
    const int capital = Capital(ch);
    const int count = static_cast<int>(entries.size());
    // Typing the same letter again steps through its entries. With Alpha, Asteroids and Berzerk,
    // "a" on row 0 goes to row 1; "a" once more finds a B next and falls through to the search
    // from the top, back to row 0. This relies on entries with the same first letter standing
    // together.
    if (selected >= 0 && selected + 1 < count &&
        BeginsWith(entries[static_cast<size_t>(selected)], capital) &&
        BeginsWith(entries[static_cast<size_t>(selected) + 1], capital))
        return selected + 1;
    for (int row = 0; row < count; ++row)
        if (BeginsWith(entries[static_cast<size_t>(row)], capital)) return row;
    return -1;
}

int TopRowFor(int row, int top, int count, int rows) {
    if (rows <= 0) return 0;
    // A row below the view becomes the top row, then the last page limits it: row 20 of 30 with 14
    // rows shown gives 20, then 16.
    if (row - top > rows - 1) top = row;
    if (row < top) top = row;
    // Never leave empty rows below the last entry while entries above the
    // top row could fill them.
    if (top > count - rows) top = count - rows;
    return top < 0 ? 0 : top;
}

DriverInfoTexts DriverInfoFor(const CatalogueEntry& e) {
    DriverInfoTexts t;
    // The padding blanks are drawn with a background colour, so a short text wipes out what is
    // left of a longer one before it.
    t.directory = Format("%-12s", DirectoryText(e.dirTag).c_str());
    t.name = Format("%-12s", e.name.c_str());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d bank%c  ", e.banks, e.banks == 1 ? ' ' : 's');
    t.banks = buffer;
    auto depth = [&](int bit, const char* mark, const char* blank) {
        return (e.depthFlags >> bit) & 1 ? mark : blank;
    };
    // A missing depth leaves blanks as wide as its mark, so each mark keeps its column: flags 9
    // (bits 0 and 3) show only "2" and "16".
    std::snprintf(buffer, sizeof buffer, " %s %s %s %s %s", depth(0, "2", " "), depth(1, "4", " "),
                  depth(2, "8", " "), depth(3, "16", "  "), depth(4, "32", "  "));
    t.depths = buffer;
    std::snprintf(buffer, sizeof buffer, "%d palette%c ", e.palettes, e.palettes == 1 ? ' ' : 's');
    t.palettes = buffer;
    return t;
}

void DrawDriverInfo(BITMAP* bmp, const DIALOG* list) {
    if (!bmp) return;
    const int x = list->x + list->w + kPanelGap;
    const int y = list->y;
    // The area covers all three boxes, the last ending at 36 + 36 = 72. It has to be matched by
    // unscare_mouse, so nothing may return in between.
    scare_mouse_area(x, y, kPanelWidth, 72);
    DrawBevelBox(bmp, x, y, kPanelWidth, 15, false);
    DrawBevelBox(bmp, x, y + 16, kPanelWidth, 15, false);
    DrawBevelBox(bmp, x, y + 36, kPanelWidth, 36, false);
    if (ValidRow(CatalogueSelection)) {
        const DriverInfoTexts t = DriverInfoFor(DriverCatalogue[static_cast<size_t>(CatalogueSelection)]);
        // A subdirectory name may be longer than a box holds: keep it inside.
        int cl, ct, cr, cb;
        // The bitmap is usually the shared screen, so its clipping is put back as it was found.
        get_clip_rect(bmp, &cl, &ct, &cr, &cb);
        const bool clipping = get_clip_state(bmp);
        set_clip_rect(bmp, x + 1, y + 1, x + kPanelWidth - 2, y + 70);
        textout_ex(bmp, font, t.directory.c_str(), x + 4, y + 4, kKitText, kKitFace);
        textout_ex(bmp, font, t.name.c_str(), x + 4, y + 20, kKitText, kKitFace);
        textout_ex(bmp, font, t.banks.c_str(), x + 4, y + 40, kKitText, kKitFace);
        textout_ex(bmp, font, t.depths.c_str(), x + 4, y + 50, kKitText, kKitFace);
        textout_ex(bmp, font, t.palettes.c_str(), x + 4, y + 60, kKitText, kKitFace);
        set_clip_rect(bmp, cl, ct, cr, cb);
        set_clip_state(bmp, clipping);
    }
    unscare_mouse();
}

int DriverListProc(int msg, DIALOG* d, int c) {
    // Set before the message is handled and again after ListProc, which may move the selection.
    CatalogueSelection = d->d1;
    int result = D_O_K;
    switch (msg) {
    case MSG_START:
        // Has to come before ListProc, as the list reads its entries through DriverListGetter.
        if (!BuildCatalogue()) return D_CLOSE;
        result = ListProc(msg, d, c);
        CatalogueSelection = d->d1;
        break;
    case MSG_CHAR: {
        const int ch = c & 0xff;
        if (IsAsciiLetterOrDigit(ch)) return SelectByLetter(d, ch);
        if (ch == ' ' || ch == kCarriageReturn) {
            // On to the next object, the OK button.
            simulate_keypress(kTabKey);
            return D_USED_CHAR;
        }
        // A plain P has already gone to SelectByLetter, so this sees the key only with a modifier
        // that leaves no letter in the low byte.
        if ((c >> 8) == KEY_P) SnapshotCommand();
        result = ListProc(msg, d, c);
        CatalogueSelection = d->d1;
        break;
    }
    case MSG_DCLICK:
        // A double click on the scroll bar or below the last entry must not choose the selected
        // driver.
        if (RowUnderMouse(d) < 0) return D_O_K;
        Choose(d->d1);
        return D_CLOSE;
    case MSG_END:
        // ListProc goes first, while the entries it may ask for still exist.
        ListProc(msg, d, c);
        FreeCatalogue();
        return D_REDRAW;
    default:
        result = ListProc(msg, d, c);
        CatalogueSelection = d->d1;
        // Idle messages arrive continuously; redrawing the panel for each would be wasted work.
        if (msg == MSG_IDLE) return result;
        break;
    }
    DrawDriverInfo(gui_get_screen(), d);
    return result;
}

int ChooseDriver(DIALOG*) {
    Choose(CatalogueSelection);
    return D_CLOSE;
}

int CancelDriver(DIALOG*) {
    ChosenDriverPath.clear();
    return D_CLOSE;
}

void SelectDriver() {
    ChosenDriverPath.clear();
    // Gives up only when all three places for drivers are missing; any one of them is enough to go
    // on.
    if (!DirectoryExists(kDriversDir) && !DirectoryExists(kExpDrivDir) && InstalledDriversDir().empty()) {
        ShowAlert("ERROR:", "DRIVERS directory not found!", "", "Continue", nullptr, 0, 0);
        return;
    }
    DIALOG* dialog = DriverDialog();
    // Each run scans afresh, so the list starts at its first row.
    dialog[kDriverList].d1 = 0;
    dialog[kDriverList].d2 = 0;
    // Moves the entries of the static array itself; the panel follows, as it takes its place from
    // the list.
    centre_dialog(dialog);
    set_dialog_color(dialog, kKitText, kKitFace);
    if (g_runner)
        g_runner(dialog, kDriverList);
    else
        do_dialog(dialog, kDriverList);
}
