#include "editor/main_screen.h"

#include "widgets/callback_button.h"
#include "widgets/idle.h"
#include "editor/edit_grid.h"
#include "model/editor_state.h"
#include "widgets/pointers.h"
#include "palette/palette_swatches.h"
#include "palette/palette_view.h"
#include "rom/bank_sprites.h"
#include "rom/bank_switch.h"
#include "undo/history.h"
#include "model/interface_colors.h"
#include "widgets/kit_canvas.h"

char StartupGame[kMaxStartupGame + 2] = "";
bool StartupPending = true;

int ClearScreen(int msg, DIALOG* d, int c) {
    if (msg != MSG_DRAW) return d_clear_proc(msg, d, c);
    kit::HiddenMouse hidden;
    return d_clear_proc(msg, d, c);
}

namespace {

GfxBank* CurrentBankRecord() { return BankRecord(EditorState.CurrentBank); }

int PlanesOf(int bank) {
    const GfxDecode* layout = LayoutRecord(bank);
    return layout ? layout->planes : -1;
}

// Shared by the two bank buttons; `step` is +1 or -1.
int StepBank(int step) {
    const int next = EditorState.CurrentBank + step;
    if (!BankRecord(next)) return D_O_K;
    GoToBank(next);
    return D_REDRAW;
}

template <int (*Command)()>
int Button(DIALOG*) { return Command(); }

void* Label(const char* text) { return const_cast<char*>(text); }
template <typename F>
void* Function(F* f) { return reinterpret_cast<void*>(f); }

DIALOG* BuildMainDialog() {
    static DIALOG dialog[kMainObjectCount + 1];
    auto button = [](int x, int y, int w, int h, const char* label, ButtonCallback callback) {
        return DIALOG{CallbackButton, x, y, w, h, 1, 3, 0, D_EXIT, 0, 0,
                      Label(label), ButtonCallbackData(callback), nullptr};
    };
    // d1 and d2 are the scan codes a key object also answers to; -1 matches
    // none, where 0 would catch every character that arrives without a scan
    // code (composed characters under X11).
    auto key = [](int ch, int (*action)()) {
        return DIALOG{d_keyboard_proc, 0, 0, 0, 0, 0, 0, ch, 0, -1, -1,
                      Function(action), nullptr, nullptr};
    };
    auto invisible = [](int (*proc)(int, DIALOG*, int), void* dp) {
        return DIALOG{proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, dp, nullptr, nullptr};
    };
    dialog[kMainClear] = DIALOG{ClearScreen, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0,
                                nullptr, nullptr, nullptr};
    dialog[kMainMenu] = DIALOG{d_menu_proc, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0,
                               MainMenuBar(), nullptr, nullptr};
    dialog[kMainEditGrid] = DIALOG{EditGrid, 6, 19, 84, 84, 1, 3, 0, 0, 95, 19,
                                   &EditorState.EditSprite, Function(GridClicked), nullptr};
    dialog[kMainEditButton] = button(6, 105, 41, 16, "Edit", Button<EditCommand>);
    dialog[kMainBackButton] = button(48, 107, 42, 16, "Back", Button<BackCommand>);
    dialog[kMainColorIndicator] = DIALOG{ColorIndicator, 93, 65, 20, 44, 1, 3, 0, 0, 0, 0,
                                         &EditorState.LeftColor, &EditorState.RightColor,
                                         nullptr};
    dialog[kMainSwatches] = DIALOG{PaletteSwatches, 115, 55, 64, 64, 1, 3, 0, 0, 0, 0,
                                   &PaletteView, Function(MainSwatchClicked), nullptr};
    dialog[kMainNextPalette] = button(179, 55, 20, 15, "+", Button<NextPalette>);
    dialog[kMainPreviousPalette] = button(179, 104, 20, 15, "-", Button<PreviousPalette>);
    dialog[kMainPreviousBank] = button(210, 125, 30, 15, "<<", Button<PreviousBank>);
    dialog[kMainNextBank] = button(290, 125, 30, 15, ">>", Button<NextBank>);
    dialog[kMainBankView] = DIALOG{BankView, 0, 140, 260, 100, 1, 3, 0, 0, 0, 0,
                                   &EditorState.ViewBank, Function(BankViewClicked), nullptr};
    dialog[kMainRowForward] = button(260, 140, 15, 15, "^", Button<RowForward>);
    dialog[kMainRowBack] = button(260, 225, 15, 15, "v", Button<RowBack>);
    dialog[kMainFirstKey + 0] = key('.', PaintMode);
    dialog[kMainFirstKey + 1] = key('f', FloodFillMode);
    dialog[kMainFirstKey + 2] = key(',', EyedropMode);
    dialog[kMainFirstKey + 3] = key('<', PreviousPalette);
    dialog[kMainFirstKey + 4] = key('>', NextPalette);
    dialog[kMainFirstKey + 5] = key('[', PreviousBank);
    dialog[kMainFirstKey + 6] = key(']', NextBank);
    dialog[kMainKeys] = invisible(MainKeys, &dialog[kMainEditGrid]);
    dialog[kMainStatusPanel] = invisible(StatusPanel, &dialog[kMainBankView]);
    dialog[kMainStartupLoader] = invisible(StartupLoader, nullptr);
    dialog[kMainYield] = YieldObject();
    dialog[kMainScrollBar] = DIALOG{BankScrollBar, 260, 155, 4, 70, 1, 3, 0, 0, 0, 0,
                                    &dialog[kMainBankView], nullptr, nullptr};
    dialog[kMainObjectCount] = DIALOG{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      nullptr, nullptr, nullptr};
    return dialog;
}

}  // namespace

DIALOG* MainDialog() {
    static DIALOG* dialog = BuildMainDialog();
    return dialog;
}

void SelectBank(int index) {
    GfxBank* record = BankRecord(index);
    if (!record) return;
    EditorState.CurrentBank = index;
    GfxBank& bank = *record;
    EditorState.ViewBank = &bank;
    bank.firstShown = 0;
    bank.perRow = 0;
    bank.rowsShown = 0;
    bank.selected = -1;
    // Nothing can be under the mouse in a view not drawn yet.
    bank.hovered = NoSprite(bank);
    BITMAP* sprite = EditorState.EditSprite.get();
    if (sprite && (sprite->w != bank.width || sprite->h != bank.height))
        EditorState.EditSprite.reset();
    if (!EditorState.EditSprite) ResetEditSprite(bank.width, bank.height);
}

bool GoToBank(int index) {
    const int old = EditorState.CurrentBank;
    if (!BankRecord(index)) return false;
    ShowBusyPointer();
    const bool switched = SwitchBank(old, index);
    if (switched) {
        SelectBank(index);
        if (PlanesOf(old) != PlanesOf(index)) PaletteForBank();
    }
    ShowModePointer();
    return switched;
}

int NextBank() {
    if (GameDriver.GfxBanks.empty()) return D_O_K;
    return StepBank(+1);
}

int PreviousBank() {
    if (GameDriver.GfxBanks.empty()) return D_REDRAW;
    return StepBank(-1);
}

int EditCommand() {
    GfxBank* bank = CurrentBankRecord();
    if (!GameDriver.GameLoaded || !bank) return D_O_K;
    if (bank->selected >= 0)
        FetchSprite(GameDriver, EditorState.CurrentBank, bank->selected, EditorState.EditSprite.get());
    return D_REDRAW;
}

int BackCommand() {
    GfxBank* bank = CurrentBankRecord();
    if (!GameDriver.GameLoaded || !bank) return D_O_K;
    if (bank->selected >= 0)
        StoreSprite(GameDriver, EditorState.CurrentBank, bank->selected, EditorState.EditSprite.get());
    return D_REDRAW;
}

int RowForward() {
    GfxBank* bank = CurrentBankRecord();
    // perRow is 0 until the view is drawn: there is no row to move by yet.
    if (!bank || bank->perRow <= 0) return D_O_K;
    if (bank->firstShown >= bank->total - bank->perRow) return D_O_K;
    bank->firstShown += bank->perRow;
    return D_REDRAW;
}

int RowBack() {
    GfxBank* bank = CurrentBankRecord();
    if (!bank || bank->perRow <= 0) return D_O_K;
    if (bank->firstShown == 0) return D_O_K;
    bank->firstShown = bank->firstShown > bank->perRow ? bank->firstShown - bank->perRow : 0;
    return D_REDRAW;
}

int FirstRow() {
    GfxBank* bank = CurrentBankRecord();
    if (!bank) return D_O_K;
    if (bank->firstShown == 0) return D_O_K;
    bank->firstShown = 0;
    return D_REDRAW;
}
