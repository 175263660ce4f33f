#include "shell/shell.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "drivers/driver_file.h"
#include "drivers/listings.h"
#include "drivers/rom_identify.h"
#include "model/editor_state.h"
#include "model/file_places.h"
#include "editor/arrangement_editor.h"
#include "editor/catalogue_panel.h"
#include "editor/main_screen.h"
#include "editor/open_game.h"
#include "editor/unsaved_marker.h"
#include "model/end_request.h"
#include "rom/image_edits.h"
#include "shell/end_handlers.h"
#include "editor/sprite_ops.h"
#include "editor/undo_commands.h"
#include "undo/history.h"
#include "widgets/pointers.h"
#include "new_font.h"
#include "palette/palette_view.h"
#include "model/preferences.h"
#include "shell/texts.h"
#include "widgets/allegro_prompts.h"
#include "widgets/desktop_clipboard.h"
#include "model/interface_colors.h"
#include "widgets/screen_scale.h"
#include "widgets/widgets.h"

namespace {

constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;

void InitEditor(bool haveSystem) {
    // Without a system driver the library has no input devices to offer.
    if (haveSystem) {
        install_keyboard();
        install_mouse();
        install_timer();
    }

    StandardFont = font;
    NewFont = CreateNewFont();
    if (NewFont) font = NewFont;

    LoadPreferences();
    ResetPaletteView();
    ResetGame();
    CreatePointers();
    InstallUndoHooks();
    // Every store into a bank reaches the ROM image and the recovery
    // journal at once.
    JournalEdits(true);
}

// The interface scale of this run: DUZUVA_SCALE when it holds a valid
// "Scale" value (a run's own choice, as the end-to-end tests make it; it is
// never stored), else the preference; 0 fits it to the desktop.
int WantedScale(int w, int h) {
    int scale = Preferences.Scale;
    if (const char* env = getenv("DUZUVA_SCALE"); env && ParseScale(env) >= 0) scale = ParseScale(env);
    if (scale >= 1 && scale <= kMaxScale) return scale;
    int desktopW = 0, desktopH = 0;
    if (get_desktop_resolution(&desktopW, &desktopH) != 0) desktopW = desktopH = 0;
    return ResolveScale(scale, desktopW, desktopH, w, h);
}

// On a desktop the editor opens in a window of the chosen size; where no
// window system answers, the library picks whatever mode it can detect.
// The window is the mode times the interface scale; a scale the desktop
// refuses gives way to the next smaller one.
bool TrySetMode(int w, int h) {
    for (int scale = WantedScale(w, h); scale >= 1; --scale)
        if (SetScaledMode(w, h, scale)) return true;
    return set_gfx_mode(GFX_AUTODETECT, w, h, 0, 0) == 0;
}

void ShutdownEditor() {
    SavePreferences();
    LeaveGameJournal();
    FreeGame();
    FreePaletteView();
    DestroyPointers();
    FreeSpriteClipboard();
    FreeArrangementClipboard();
    ClearUndoHistory();
    // Bitmaps cannot outlive the library, which shuts down before globals.
    EditorState.EditSprite.reset();
}

// -identify: the drivers are those of the run's places, the paths are the
// user's, relative to where the program was started.
int IdentifyFiles(const std::vector<std::string>& paths, const char* argv0) {
    if (paths.empty()) {
        fputs(IdentifyUsageText().c_str(), stderr);
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path start = std::filesystem::current_path(ec);
    std::string error;
    if (!EnterFilePlaces(RunningProgramPath(argv0), &error)) {
        fprintf(stderr, "duzuva: %s\n", error.c_str());
        return 1;
    }
    const RomCatalogue catalogue = ReadRomCatalogue();
    if (!start.empty()) std::filesystem::current_path(start, ec);
    return RunIdentify(paths, catalogue, std::cout, std::cerr);
}

}  // namespace

CommandLine ParseArguments(int argc, char** argv) {
    CommandLine line;
    if (argc <= 1) return line;
    line.kind = RunKind::Usage;
    if (strcmp(argv[1], "-identify") == 0) {
        line.kind = RunKind::Identify;
        line.paths.assign(argv + 2, argv + argc);
        return line;
    }
    if (argc > 2) return line;
    const char* arg = argv[1];
    if (arg[0] != '-') {
        line.kind = RunKind::Editor;
        line.game = std::string(arg).substr(0, kMaxStartupGame);
        return line;
    }
    if (strcmp(arg, "--version") == 0 || strcmp(arg, "-v") == 0) line.kind = RunKind::Version;
    if (strcmp(arg, "-list") == 0) line.kind = RunKind::List;
    if (strcmp(arg, "-listfull") == 0) line.kind = RunKind::ListFull;
    if (strcmp(arg, "-listhtml") == 0) line.kind = RunKind::ListHtml;
    if (strcmp(arg, "-listroms") == 0) line.kind = RunKind::ListRoms;
    return line;  // -help, -h, -? and every other option: the usage
}

RunKind ParseCommandLine(int argc, char** argv) {
    const CommandLine line = ParseArguments(argc, argv);
    snprintf(StartupGame, sizeof StartupGame, "%s", line.game.c_str());
    return line.kind;
}

void PrintUsage() { fputs(UsageText().c_str(), stdout); }
void PrintVersion() { fputs(VersionText().c_str(), stdout); }
void PrintCredits() { fputs(CreditsText().c_str(), stdout); }

int SetScreenMode() {
    if (Preferences.H_Res < kMinWidth || Preferences.V_Res < kMinHeight) {
        printf("Video resolution must be at least 320x240!\n");
        Preferences.H_Res = kMinWidth;
        Preferences.V_Res = kMinHeight;
    }
    set_color_depth(8);
    if (TrySetMode(Preferences.H_Res, Preferences.V_Res)) return 0;
    Preferences.H_Res = kMinWidth;
    Preferences.V_Res = kMinHeight;
    if (TrySetMode(Preferences.H_Res, Preferences.V_Res)) return 0;
    return 1;
}

void SetGuiColors() {
    set_palette(desktop_palette);
    SetWidgetColors(nullptr);
    for (const InterfaceColor& entry : kInterfaceColors) {
        RGB color = entry.rgb;
        set_color(entry.index, &color);
    }
}

int RunDuzuva(int argc, char** argv) {
    // The start-up loader opens the named game on the main screen's first idle message.
    const RunKind kind = ParseCommandLine(argc, argv);
    // Texts are single bytes: the interface font covers codes 32 to 255 and
    // driver files from DOS days are not UTF-8.
    set_uformat(U_ASCII);
    if (kind == RunKind::Identify) return IdentifyFiles(ParseArguments(argc, argv).paths, argv[0]);

    // A directory without drivers/ works in the user's home of the program.
    if (kind != RunKind::Usage && kind != RunKind::Version) {
        std::string error;
        if (!EnterFilePlaces(RunningProgramPath(argv[0]), &error)) {
            fprintf(stderr, "duzuva: %s\n", error.c_str());
            return 1;
        }
    }

    if (kind != RunKind::Editor) {
        // A text run needs no display: the library starts without a system
        // driver, so it works on a console or over ssh as well.
        install_allegro(SYSTEM_NONE, &errno, atexit);
        allegro_exit();
        switch (kind) {
            case RunKind::Usage: PrintUsage(); break;
            case RunKind::Version:
                PrintCredits();
                PrintVersion();
                break;
            case RunKind::List: ListGames(); break;
            case RunKind::ListFull: ListGamesFull(); break;
            case RunKind::ListHtml: ListGamesHtml(); break;
            case RunKind::ListRoms: ListGameRoms(); break;
            case RunKind::Editor:
            case RunKind::Identify: break;
        }
        return 0;
    }

    // Without a display the library still starts without a system driver;
    // the screen mode then fails and the run ends as when no mode can be set.
    bool haveSystem = allegro_init() == 0;
    if (!haveSystem) install_allegro(SYSTEM_NONE, &errno, atexit);
    InstallEndHandlers();
    InitEditor(haveSystem);

    if (SetScreenMode() != 0) {
        printf("Unable to select graphics mode\n");
    } else {
        InstallWidgetKit();
        StartDesktopClipboard();
        SetPromptResponder(&ScreenPrompts());
        SetCatalogueProgress(&ScreenCataloguePanel());
        InstallCloseButtonHandler();
        ShowUnsavedMarker();
        StartupPending = true;
        show_mouse(nullptr);
        ShowModePointer();
        SetGuiColors();
        do_dialog(MainDialog(), -1);
        SetCatalogueProgress(nullptr);
        SetPromptResponder(nullptr);
        StopDesktopClipboard();
        LeaveScaledMode();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    }

    ShutdownEditor();
    if (NewFont) {
        font = StandardFont;
        DestroyNewFont(NewFont);
        NewFont = nullptr;
    }
    JournalEdits(false);
    allegro_exit();
    PrintCredits();
    // Ended by a signal: the status says which, as it would have without
    // the handler.
    return EndStatus();
}
