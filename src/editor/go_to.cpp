// "&Go to..." and Ctrl+G: asks for a sprite number or a ROM file and offset,
// then shows and selects that sprite, going to its bank when another bank
// holds it.
#include <allegro.h>

#include <cstring>
#include <string>

#include "editor/bank_scroll.h"
#include "editor/commands.h"
#include "editor/go_to.h"
#include "editor/main_screen.h"
#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "model/prompts.h"
#include "rom/rom_places.h"
#include "widgets/widgets.h"

namespace {

constexpr int kFieldLength = 60;
char g_text[kFieldLength * 4 + 1] = "";  // room for UTF-8

char* Text(const char* text) { return const_cast<char*>(text); }

DIALOG g_dialog[] = {
    {ShadowBoxProc, 0, 0, 300, 88, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {CenteredTextProc, 150, 6, 1, 1, 1, 3, 0, 0, 0, 0, Text("Go to"), nullptr, nullptr},
    {TextProc, 10, 20, 1, 1, 1, 3, 0, 0, 0, 0, Text("A sprite number (12, 0x1F), or"), nullptr, nullptr},
    {TextProc, 10, 30, 1, 1, 1, 3, 0, 0, 0, 0, Text("a ROM file and offset (spr 0x400):"), nullptr, nullptr},
    {EditProc, 10, 44, 280, 14, 1, 3, 0, D_EXIT, kFieldLength, 0, g_text, nullptr, nullptr},
    {ButtonProc, 50, 64, 80, 16, 1, 3, 0, D_EXIT, 0, 0, Text("OK"), nullptr, nullptr},
    {ButtonProc, 170, 64, 80, 16, 1, 3, 0, D_EXIT, 0, 0, Text("Cancel"), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};
enum { kField = 4, kOk = 5, kCancel = 6 };

}  // namespace

bool GoToText(const std::string& text) {
    if (!GameDriver.GameLoaded || !BankRecord(EditorState.CurrentBank)) return false;
    const GoToTarget target = ParseGoTo(GameDriver, EditorState.CurrentBank, text);
    if (target.bank < 0) {
        ShowAlert(target.line1.c_str(), target.line2.c_str(), nullptr, "&Okay", nullptr, 'o', 0);
        return false;
    }
    if (target.bank != EditorState.CurrentBank && !GoToBank(target.bank)) return false;
    GfxBank* bank = BankRecord(target.bank);
    return bank && ShowSprite(*bank, target.sprite);
}

int GoToCommand() {
    if (!GameDriver.GameLoaded) return D_O_K;
    // The text stays for the next time, so a mistyped offset can be mended.
    position_dialog(g_dialog, 0, 0);
    centre_dialog(g_dialog);
    set_dialog_color(g_dialog, kKitText, kKitFace);
    for (;;) {
        const int chosen = do_dialog(g_dialog, kField);
        if (chosen != kField && chosen != kOk) return D_REDRAW;
        if (GoToText(g_text)) return D_REDRAW;
        // Nothing changed (the alert said why): ask again.
    }
}
