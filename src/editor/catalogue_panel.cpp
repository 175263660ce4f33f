/*
 * Draws the progress of a driver scan straight onto the screen at fixed positions. Counting paints
 * the box, and Scanning and FileDone write into it without painting it again, so Counting has to
 * come first. The mouse is hidden in an inner block, which ends before PresentScreen so that the
 * pointer is back when the picture is shown. Begin sets the busy pointer and End returns to the
 * one for the draw mode.
 */
#include "editor/catalogue_panel.h"

#include <allegro.h>

#include <string>

#include "drivers/subdirs.h"
#include "model/interface_colors.h"
#include "model/text.h"
#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"
#include "widgets/pointers.h"
#include "widgets/screen_scale.h"
#include "widgets/widgets.h"

namespace {

// Once a key has been pressed the progress bar is redrawn only this often.
constexpr int kSkippedRedrawStep = 25;

std::string DirectoryName(int dirTag) {
    switch (dirTag) {
    case kTagDrivers: return "DRIVERS";
    case kTagExpdriv: return "EXPDRIV";
    case kTagSkipped: return "-------";
    default:
        // Tags from 0 to SubdirCount - 1 are positions in SubdirNames; the range check keeps a
        // stale or unknown tag from reading past the list.
        if (dirTag >= 0 && dirTag < SubdirCount) return SubdirNames[static_cast<size_t>(dirTag)];
        return "";
    }
}

}  // namespace

void CataloguePanel::Begin() { ShowBusyPointer(); }

void CataloguePanel::Counting() {
    BITMAP* bmp = gui_get_screen();
    if (!bmp) return;
    {
        kit::HiddenMouse hidden;
        rectfill(bmp, 40, 80, 280, 180, kKitFace);
        DrawBevelBox(bmp, 40, 80, 241, 101, true);
        textout_centre_ex(bmp, font, "Counting...", 160, 100, kKitText, kKitFace);
    }
    PresentScreen();  // the scan polls no mouse, so the window is shown here
}

void CataloguePanel::Scanning(int total) {
    BITMAP* bmp = gui_get_screen();
    if (!bmp) return;
    {
        kit::HiddenMouse hidden;
        textprintf_centre_ex(bmp, font, 160, 100, kKitText, kKitFace, "Scanning %d drivers", total);
    }
    PresentScreen();
}

bool CataloguePanel::KeyWaiting() { return keypressed() != 0; }

void CataloguePanel::DiscardKey() { readkey(); }

void CataloguePanel::FileDone(const CatalogueEntry& entry, int done, int total, bool skipped) {
    BITMAP* bmp = gui_get_screen();
    // Of 60 files skipped from the start, those at 25 and 50 redraw the bar.
    if (!bmp || (skipped && done % kSkippedRedrawStep != 0)) return;
    {
        kit::HiddenMouse hidden;
        DrawProgressBar(bmp, 60, 123, 200, 20, done, total);
        if (!skipped) {
            // Centred text covers just its own width, so the blanks on both sides wipe the ends of
            // a longer name shown before.
            textprintf_centre_ex(bmp, font, 158, 151, kKitText, kKitFace, "    %s    ",
                                 DirectoryName(entry.dirTag).c_str());
            textprintf_centre_ex(bmp, font, 158, 165, kKitText, kKitFace, "    %s    ",
                                 FileNamePart(entry.path, "/").c_str());
        } else {
            static const char kBlank[] = "                   ";
            textout_centre_ex(bmp, font, kBlank, 158, 151, kKitText, kKitFace);
            textout_centre_ex(bmp, font, kBlank, 158, 165, kKitText, kKitFace);
        }
    }
    PresentScreen();
}

void CataloguePanel::End() { ShowModePointer(); }

CataloguePanel& ScreenCataloguePanel() {
    static CataloguePanel panel;
    return panel;
}
