// The keys of the main screen that no focused object and no shortcut takes,
// and the life cycle of the edit sprite.
#include "editor/arrange_dialog.h"
#include "editor/bank_scroll.h"
#include "editor/commands.h"
#include "editor/layout_explorer.h"
#include "model/editor_state.h"
#include "editor/main_screen.h"
#include "editor/sprite_ops.h"
#include "editor/undo_commands.h"
#include "model/prompts.h"

namespace {

constexpr int kEscape = 27;
constexpr int kCtrlC = 3;  // the characters of Ctrl with a letter
constexpr int kCtrlV = 22;
constexpr int kCtrlG = 7;
constexpr int kCtrlY = 25;
constexpr int kCtrlZ = 26;
constexpr int kEditSpriteSide = 16;

int MapEditorNotice() {
    ShowAlert("Sorry, The map editor", "is not yet supported.", nullptr, "&Ok", nullptr, 0, 0);
    return D_O_K;
}

int TextEditorNotice() {
    ShowAlert("Sorry, The text editor", "is not yet supported.", nullptr, "&Ok", nullptr, 0, 0);
    return D_O_K;
}

void ResetLifeCounterKey() {
    LifeGeneration = 0;
    ShowLifeGeneration();
}

// A step redraws the edit grid alone and shows the counter.
void LifeStepKey(DIALOG* grid) {
    if (LifeStep() != D_REDRAW) return;
    scare_mouse();
    if (grid) object_message(grid, MSG_DRAW, 0);
    ShowLifeGeneration();
    unscare_mouse();
}

struct KeyAction {
    int code;
    int (*action)();
};

const KeyAction kKeys[] = {
    {KEY_F5 << 8, MapEditorNotice},  {KEY_F6 << 8, TextEditorNotice},
    {KEY_F7 << 8, LayoutExplorerCommand}, {KEY_F8 << 8, ArrangeCommand},
    {KEY_F9 << 8, SaveBankPcxCommand}, {KEY_F10 << 8, LoadFromPcxCommand},
    {KEY_PGUP << 8, RowForward},     {KEY_PGDN << 8, RowBack},
    {KEY_HOME << 8, FirstRow},       {KEY_END << 8, LastRow},
    {KEY_G << 8 | kCtrlG, GoToCommand},
};

// With Shift, Page Up and Page Down move by the rows the bank view shows.
const KeyAction kShiftedKeys[] = {
    {KEY_PGUP << 8, PageForward},
    {KEY_PGDN << 8, PageBack},
};

}  // namespace

int MainKeys(int msg, DIALOG* d, int c) {
    switch (msg) {
        case MSG_START:
            ResetEditSprite(kEditSpriteSide, kEditSpriteSide);
            break;
        case MSG_END:
            EditorState.EditSprite.reset();
            break;
        case MSG_XCHAR:
            if ((c & 0xff) == kEscape) return D_USED_CHAR;
            if (key_shifts & KB_SHIFT_FLAG)
                for (const KeyAction& key : kShiftedKeys)
                    if (c == key.code) return key.action();
            for (const KeyAction& key : kKeys)
                if (c == key.code) return key.action();
            if (c == KEY_F11 << 8) ResetLifeCounterKey();
            if (c == KEY_F12 << 8) LifeStepKey(static_cast<DIALOG*>(d->dp));
            // Ctrl+Shift+Z normally arrives as Ctrl+Y (see InstallUndoHooks).
            if (c == (KEY_Z << 8 | kCtrlZ)) return key_shifts & KB_SHIFT_FLAG ? RedoCommand() : UndoCommand();
            if (c == (KEY_Y << 8 | kCtrlY)) return RedoCommand();
            if (c == (KEY_C << 8 | kCtrlC)) return CopySpriteCommand();
            if (c == (KEY_V << 8 | kCtrlV)) return PasteSpriteCommand();
            if (c >> 8 == KEY_P) SnapshotCommand();
            break;
        default:
            break;
    }
    return D_O_K;
}
