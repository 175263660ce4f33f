// The menu bar of the main screen.
#include "editor/arrange_dialog.h"
#include "editor/commands.h"
#include "editor/layout_explorer.h"
#include "editor/edit_grid.h"
#include "editor/main_screen.h"
#include "editor/sprite_ops.h"
#include "editor/undo_commands.h"
#include "help/exit_command.h"

namespace {

constexpr char* Text(const char* text) { return const_cast<char*>(text); }
constexpr MENU Item(const char* text, int (*proc)()) { return MENU{Text(text), proc, nullptr, 0, nullptr}; }
constexpr MENU Separator() { return MENU{Text(""), nullptr, nullptr, 0, nullptr}; }
constexpr MENU Child(const char* text, MENU* child) { return MENU{Text(text), nullptr, child, 0, nullptr}; }
constexpr MENU End() { return MENU{nullptr, nullptr, nullptr, 0, nullptr}; }

MENU g_fileMenu[] = {
    Item("&Change Game", ChangeGameCommand),
    Separator(),
    Item("&Save Graphics", SaveGraphicsCommand),
    Item("&Revert ", RevertCommand),
    Separator(),
    Item("&Generate Patch", GeneratePatchCommand),
    Item("&Apply Patch", ApplyPatchCommand),
    Separator(),
    Item("Sav&e C Source", SaveCSourceCommand),
    Separator(),
    Item("E&xit", ExitCommand),
    End(),
};

MENU g_editMenu[] = {
    Item("&Copy sprite", CopySpriteCommand),
    Item("&Paste sprite", PasteSpriteCommand),
    Separator(),
    Item("&Save Bank PCX", SaveBankPcxCommand),
    Item("&Load From PCX", LoadFromPcxCommand),
    Separator(),
    Item("&Add Palette", AddPaletteCommand),
    Item("&Edit Palette", EditPaletteCommand),
    Separator(),
    Item("Pre&ferences", PreferencesCommand),
    Separator(),
    Item("&Undo", UndoCommand),
    Item("&Redo", RedoCommand),
    Separator(),
    Item("&Go to...", GoToCommand),
    Item("&Layout Explorer...", LayoutExplorerCommand),
    End(),
};

MENU g_modeMenu[] = {
    Item("&p Paint", PaintMode),
    Item("&f Flood Fill", FloodFillMode),
    Item("&e Eyedrop", EyedropMode),
    End(),
};

MENU g_spriteMenu[] = {
    Item("&k Clear", ClearCommand),
    Separator(),
    Item("&x Flip Horiz", FlipHorizontalCommand),
    Item("&y Flip Vert", FlipVerticalCommand),
    Item("&z Rotate 90", Rotate90Command),
    Item("&w Rotate 45", Rotate45Command),
    Separator(),
    Item("&u Roll Left", RollLeftCommand),
    Item("&i Roll Down", RollDownCommand),
    Item("&o Roll Up", RollUpCommand),
    Item("&p Roll Right", RollRightCommand),
    Separator(),
    Item("&c Conway's Life", LifeCommand),
    Separator(),
    Item("&Arrange...", ArrangeCommand),
    End(),
};

MENU g_helpMenu[] = {
    Item("&Readme", ReadmeCommand),
    Item("&What's New", WhatsNewCommand),
    Item("&About...", AboutCommand),
    End(),
};

MENU g_menuBar[] = {
    Child("&File", g_fileMenu),
    Child("&Edit", g_editMenu),
    Child("&Mode", g_modeMenu),
    Child("&Sprite", g_spriteMenu),
    Child("&Help", g_helpMenu),
    End(),
};

}  // namespace

MENU* MainMenuBar() { return g_menuBar; }
