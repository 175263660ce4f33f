// The Edit menu's "Pre&ferences" and the Help menu's commands.
#include <allegro.h>

#include "editor/commands.h"
#include "editor/preferences_dialog.h"
#include "help/about.h"
#include "help/text_viewer.h"

int PreferencesCommand() { return ShowPreferences(); }

// D_REDRAW has the dialog manager draw its objects again once the viewer has returned.
int ReadmeCommand() {
    ShowTextFile("Readme Text File", HelpFilePath(kReadmeFile));
    return D_REDRAW;
}

int WhatsNewCommand() {
    ShowTextFile("What's New Text File", HelpFilePath(kWhatsNewFile));
    return D_REDRAW;
}

// Returns D_O_K, so unlike the two text commands it asks for no redraw.
int AboutCommand() {
    ShowAbout();
    return D_O_K;
}
