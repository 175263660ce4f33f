// "&Save Bank PCX": the settings dialog with its sprites-per-row field, then
// the current bank written as a picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export/bank_files.h"
#include "export/bank_picture.h"
#include "export/export_paths.h"
#include "export/picture_dialogs.h"
#include "export/picture_file.h"
#include "model/editor_state.h"
#include "model/prompts.h"
#include "rom/bank_switch.h"
#include "widgets/kit_canvas.h"
#include "widgets/pointers.h"
#include "widgets/widgets.h"

namespace {

// Room for four characters of up to six bytes each and the terminator.
char g_perRowText[kPerRowDigits * 6 + 1] = "";
// Sized to match FinalResolutionText, which cuts its result to kResolutionLength characters, so
// the text and its terminator fit exactly.
char g_resolutionText[kResolutionLength + 1] = "";

// What the resolution line is worked out from, plus the count it was last worked out for.
// lastComputed is -1 when the text has to be made again whatever the field holds.
struct PerRowBank {
    int total = 0, w = 0, h = 0;
    int lastComputed = -1;
} g_bank;

// The dp member of a DIALOG is a plain void pointer, so a literal has to lose its const to go
// there. Nothing may write through the result.
char* Text(const char* s) { return const_cast<char*>(s); }

// The rows are addressed by position: kSettingsField and kSettingsResolution index this table, and
// kSettingsOk is compared with the object that closed the dialog. Adding or moving a row means
// changing those constants too. The row with the null proc ends the table.
DIALOG g_settings[] = {
    // proc, x, y, w, h, fg, bg, key, flags, d1, d2, dp, dp2, dp3
    {ShadowBoxProc, 0, 0, 304, 160, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {CenteredTextProc, 152, 8, 0, 8, 1, 3, 0, 0, 0, 0, Text("Image save settings..."), nullptr, nullptr},
    {ButtonProc, 208, 107, 80, 16, 1, 3, 'o', D_EXIT, 0, 0, Text("&OK"), nullptr, nullptr},
    {ButtonProc, 208, 129, 80, 16, 1, 3, 'c', D_EXIT, 0, 0, Text("&Cancel"), nullptr, nullptr},
    {TextProc, 40, 38, 0, 8, 1, 3, 0, 0, 0, 0, Text("No. Sprites Wide:"), nullptr, nullptr},
    {SpritesPerRowField, 180, 38, 50, 8, 1, 3, 0, 0, kPerRowDigits, 0, g_perRowText, nullptr, nullptr},
    {TextProc, 180, 60, 8 * kResolutionLength, 8, 1, 3, 0, 0, 0, 0, g_resolutionText, nullptr, nullptr},
    {TextProc, 40, 60, 0, 8, 1, 3, 0, 0, 0, 0, Text("Final Resolution:"), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

// The dialog keeps its positions from run to run: centring moves them.
const int kSettingsX = 0, kSettingsY = 0;

// Codes above 127 count as printable, so the number field refuses accented letters as well as
// ASCII ones.
bool IsPrintable(int c) { return c >= ' ' && c != 127; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Runs on every idle message, so it returns at once unless the number has changed. Going from "32"
// to "032" gives the same value and draws nothing. An empty field reads as 0, which shows as a
// question mark.
void UpdateResolution(DIALOG* d) {
    const int value = std::atoi(static_cast<const char*>(d->dp));
    if (value == g_bank.lastComputed) return;
    g_bank.lastComputed = value;
    const std::string text = FinalResolutionText(value, g_bank.total, g_bank.w, g_bank.h);
    std::snprintf(g_resolutionText, sizeof g_resolutionText, "%s", text.c_str());
    if (auto* shown = static_cast<DIALOG*>(d->dp3)) {
        // Drawing beneath a pointer that is on the screen would leave a damaged patch, so this
        // object has to live until the draw is over.
        kit::HiddenMouse hidden;
        object_message(shown, MSG_DRAW, 0);
    }
}

void Alert(const char* l1, const char* l2, const char* l3) {
    ShowAlert(l1, l2, l3, "&Okay", nullptr, 'o', 0);
}

}  // namespace

// Has to run before the dialog opens. Clearing lastComputed matters when the next bank is saved
// with the same count: without it the previous bank's resolution could stay.
void SetPerRowBank(int total, int w, int h) {
    g_bank.total = total;
    g_bank.w = w;
    g_bank.h = h;
    g_bank.lastComputed = -1;
}

// For 100 sprites of 16 x 16 at 32 to a row there are 4 rows, so the text is "512 x 64" and
// blanks. The trailing blanks paint over what is left of a longer text drawn before.
std::string FinalResolutionText(int perRow, int total, int w, int h) {
    char text[64];
    if (perRow > 0) {
        const BankPictureSize size = BankPictureSizeFor(total, w, h, perRow);
        std::snprintf(text, sizeof text, "%lld x %lld        ", static_cast<long long>(size.width),
                      static_cast<long long>(size.height));
    } else {
        std::snprintf(text, sizeof text, "?            ");
    }
    std::string s = text;
    // The cut takes off trailing blanks first, and digits when the numbers themselves are too long
    // for the line.
    if (s.size() > static_cast<size_t>(kResolutionLength)) s.resize(kResolutionLength);
    return s;
}

// An edit field that takes digits and keeps the resolution line in step. Refused characters are
// reported as used and never reach EditProc; control codes such as backspace do, so editing still
// works.
int SpritesPerRowField(int msg, DIALOG* d, int c) {
    switch (msg) {
        case MSG_START:
            g_bank.lastComputed = -1;
            UpdateResolution(d);
            break;
        case MSG_IDLE:
            UpdateResolution(d);
            break;
        case MSG_CHAR:
            // MSG_CHAR carries the scan code above the character's byte, so the test masks it off.
            // MSG_UCHAR below carries the whole character and needs no mask.
            if (IsPrintable(c & 0xff) && !IsDigit(c & 0xff)) return D_USED_CHAR;
            break;
        case MSG_UCHAR:
            if (IsPrintable(c) && !IsDigit(c)) return D_USED_CHAR;
            break;
        default:
            break;
    }
    return EditProc(msg, d, c);
}

DIALOG* PictureSettingsDialog() {
    // Ties the number field to the line it updates. With dp3 null, UpdateResolution would still
    // change the text but not redraw it.
    g_settings[kSettingsField].dp3 = &g_settings[kSettingsResolution];
    return g_settings;
}

// Asks for the count, checks the size, asks for the file, and stores the bank before writing the
// picture. Each way out returns D_REDRAW, since dialogs may have covered the screen.
int SaveBankPcx() {
    if (!GameDriver.GameLoaded) {
        Alert("Cannot save pcx!", "No romdata loaded!", "Sorry.");
        return D_REDRAW;
    }
    const int current = EditorState.CurrentBank;
    GfxBank* bank = BankRecord(current);
    if (!bank || !bank->bitmap) return D_REDRAW;

    std::string perRow = RememberedText(kPictureSection, kPerRowKey, kDefaultPerRow);
    // The preferences file can hold any text, so it is cut to the length that the field itself
    // accepts.
    if (perRow.size() > static_cast<size_t>(kPerRowDigits)) perRow.resize(kPerRowDigits);
    std::snprintf(g_perRowText, sizeof g_perRowText, "%s", perRow.c_str());
    SetPerRowBank(bank->total, bank->width, bank->height);

    DIALOG* dialog = PictureSettingsDialog();
    position_dialog(dialog, kSettingsX, kSettingsY);
    centre_dialog(dialog);
    set_dialog_color(dialog, kKitText, kKitFace);
    if (RunPictureDialog(dialog, kSettingsOk) != kSettingsOk) return D_REDRAW;

    const int n = std::atoi(g_perRowText);
    // Catches an emptied field too, as atoi gives 0 for it. The size calculation and the picture
    // layout both need a positive count.
    if (n <= 0) {
        Alert("Cannot save pcx!", "No. Sprites Wide must be", "a number from 1 up.");
        return D_REDRAW;
    }
    // Stored before the size check, so a count that proves too large for this bank is still
    // proposed next time.
    set_config_string(kPictureSection, kPerRowKey, g_perRowText);
    const BankPictureSize size = BankPictureSizeFor(bank->total, bank->width, bank->height, n);
    if (size.width > kMaxPictureWidth || size.height > kMaxPictureHeight) {
        Alert("Cannot save pcx!", "The picture would be larger", "than 65534 x 65536.");
        return D_REDRAW;
    }

    // The proposed name is only a start: SelectFile works on this same string, and what it holds
    // afterwards is the path written and remembered.
    std::string path = ProposedFileName(RememberedDirectory(kPictureSection, kPictureDirKey),
                                        GameDriver.GameName, current, ".PCX");
    if (!SelectFile("Enter A PCX Image filename:", path, "PCX;PNG")) return D_REDRAW;

    ShowBusyPointer();
    // The picture shows what the ROM image holds, as the ROM files will. A
    // bank that cannot go through it has had its error box: nothing is written.
    if (!SwitchBank(current, current)) {
        ShowModePointer();
        RememberDirectory(kPictureSection, kPictureDirKey, path);
        return D_REDRAW;
    }
    PALETTE screenPalette;
    get_palette(screenPalette);
    const PictureWriteResult result = WriteBankPicture(*bank, n, screenPalette, path);
    ShowModePointer();
    if (result != PictureWriteResult::Ok) Alert("Sorry, file error:", path.c_str(), "Save aborted");
    // Done after a failed write as well, so the next attempt starts in the directory chosen here.
    RememberDirectory(kPictureSection, kPictureDirKey, path);
    return D_REDRAW;
}
