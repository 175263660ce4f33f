// The arrangement editor's dialog: the view of the picture, the palette
// swatches and colour indicator of the main screen, the buttons and keys.
#include "editor/arrangement_editor.h"
#include "model/text.h"

#include <algorithm>
#include <vector>

#include "drivers/driver_arrangements.h"
#include "editor/edit_grid.h"
#include "editor/main_screen.h"
#include "export/arrangement_files.h"
#include "export/picture_dialogs.h"
#include "export/export_paths.h"
#include "model/editor_state.h"
#include "model/file_places.h"
#include "model/interface_colors.h"
#include "model/prompts.h"
#include "palette/palette_swatches.h"
#include "palette/palette_view.h"
#include "widgets/callback_button.h"
#include "widgets/drawing.h"
#include "widgets/idle.h"
#include "widgets/kit_canvas.h"
#include "widgets/pointers.h"
#include "widgets/widgets.h"

namespace {

constexpr int kScrollStep = 8;  // picture pixels an arrow key scrolls
constexpr int kSideWidth = 120; // the column of swatches, buttons and texts
// Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22, Z is 26.
constexpr int kCtrlC = 3, kCtrlV = 22, kCtrlZ = 26;

// While null, RunArrangementDialog uses Allegro's own do_dialog.
ArrangementDialogRunner g_runner = nullptr;

// The edit of the dialog that runs, and the places of its objects.
ArrangementEdit* g_edit = nullptr;
// Set only by AcceptPressed and cleared before each run, so leaving the dialog in another way
// counts as not accepted.
bool g_accepted = false;
// These are indexes into g_dialog and also the drawing order, so the frame box has to stay first.
// kObjects is the place of the empty entry that ends the list.
enum Object { kFrame, kTitle, kView, kSwatches, kIndicator, kAccept, kLines, kSave, kExport, kImport, kCancel,
              kStatus, kKeys, kYield, kObjects };
std::vector<DIALOG> g_dialog;
// The title object points into this string, so it must not change while the dialog runs.
std::string g_title;

// DIALOG takes its texts as plain void pointers; nothing may write through the result, since most
// of the texts are literals.
char* Text(const char* text) { return const_cast<char*>(text); }

ArrangementEdit* EditOf(const DIALOG* d) { return d ? static_cast<ArrangementEdit*>(d->dp) : nullptr; }

// The frame takes 2 pixels on each side, hence 4 in all; PointAt and DrawArrangementView count
// with the same border.
int InnerW(const DIALOG* d) { return d->w - 4; }
int InnerH(const DIALOG* d) { return d->h - 4; }

// The picture point under the screen point (mx, my) of the view.
void PointAt(const DIALOG* d, const ArrangementEdit& e, int mx, int my, int& x, int& y) {
    const int z = std::max(e.zoom, 1);
    const int rx = mx - d->x - 2, ry = my - d->y - 2;
    // At zoom 4 and scrollX 10, a pointer 9 pixels inside the border is on 10 + 9 / 4 = 12. Left
    // of the border -1 is used, because the division rounds toward zero and -3 / 4 would pass for
    // the first visible pixel.
    x = e.scrollX + (rx >= 0 ? rx / z : -1);
    y = e.scrollY + (ry >= 0 ? ry / z : -1);
}

// Corners are inclusive. The pixels are written directly, past the clip rectangle, so the loops
// limit themselves to the bitmap. Every fourth diagonal is dark.
void DrawHatch(BITMAP* bmp, int x0, int y0, int x1, int y1) {
    for (int y = std::max(y0, 0); y <= std::min(y1, bmp->h - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, bmp->w - 1); ++x)
            bmp->line[y][x] = static_cast<uint8_t>((x + y) % 4 == 0 ? kKitDark : kKitFace);
}

void RedrawView(DIALOG* d) {
    kit::HiddenMouse hidden;
    object_message(d, MSG_DRAW, 0);
}

void RedrawStatus() {
    // Outside a run the list is empty and has no status object to index.
    if (g_dialog.empty()) return;
    kit::HiddenMouse hidden;
    object_message(&g_dialog[kStatus], MSG_DRAW, 0);
}

// Bit 2 is the right button, which wins when both are held.
int ColorOf(int buttons) { return buttons & 2 ? EditorState.RightColor : EditorState.LeftColor; }

// Handles a press until the release without returning to the dialog loop. The buttons are read
// once at the start, so a drag keeps its colour even if a second button goes down.
void TrackClick(DIALOG* d, ArrangementEdit& e) {
    const int buttons = gui_mouse_b();
    int x = 0, y = 0;
    PointAt(d, e, gui_mouse_x(), gui_mouse_y(), x, y);
    if (EditorState.DrawMode == Eyedrop) {
        const int picked = PickColor(e, x, y);
        // Off the picture or in a hatched cell the pick is -1 and both colours stay as they are.
        if (picked >= 0) (buttons & 2 ? EditorState.RightColor : EditorState.LeftColor) = picked;
        // The eyedropper is good for one click, even one that picked nothing.
        SetDrawMode(EditorState.PreviousDrawMode);
        while (gui_mouse_b()) rest(1);
        return;
    }
    if (EditorState.DrawMode == FloodFill) {
        // Tested before the undo copy is taken, so a click that would change nothing does not use
        // up an undo step.
        if (Paintable(e, x, y) && PickColor(e, x, y) != ColorOf(buttons)) {
            BeginArrangementChange(e);
            FillArea(e, x, y, ColorOf(buttons));
            RedrawView(d);
        }
        while (gui_mouse_b()) rest(1);
        return;
    }
    // Paint: the whole drag is one change, every point between two polls painted.
    BeginArrangementChange(e);
    // Keeps the pointer inside the border during the drag. The limits are inclusive: a view at x 4
    // with width 100 allows 6 to 101. The full range has to be restored after the loop.
    set_mouse_range(d->x + 2, d->y + 2, d->x + d->w - 3, d->y + d->h - 3);
    int lastX = x, lastY = y;
    // Paints the first point at once, so a click without movement leaves a dot.
    PaintLine(e, x, y, x, y, ColorOf(buttons));
    RedrawView(d);
    while (gui_mouse_b()) {
        PointAt(d, e, gui_mouse_x(), gui_mouse_y(), x, y);
        if (x == lastX && y == lastY) {
            rest(1);
            continue;
        }
        // Starts at the last point again, which is painted twice in the same colour and closes the
        // gap between two polls.
        PaintLine(e, lastX, lastY, x, y, ColorOf(buttons));
        lastX = x;
        lastY = y;
        // The dialog loop sends no idle messages during the drag, so Hover cannot keep the sprite
        // text current and it is done here.
        e.hoverX = x;
        e.hoverY = y;
        RedrawView(d);
        RedrawStatus();
    }
    set_mouse_range(0, 0, SCREEN_W - 1, SCREEN_H - 1);
}

// Follows the pointer on idle messages. The pair (-1, -1) stands for no picture point, which
// SpriteUnderText shows as dashes.
void Hover(DIALOG* d, ArrangementEdit& e) {
    int x = -1, y = -1;
    const int mx = gui_mouse_x(), my = gui_mouse_y();
    if (mx >= d->x + 2 && my >= d->y + 2 && mx < d->x + d->w - 2 && my < d->y + d->h - 2)
        PointAt(d, e, mx, my, x, y);
    // The view can be larger than the picture, so a point inside the border may still miss it.
    if (!OnPicture(e, x, y)) x = y = -1;
    // Idle messages come all the time; the status is redrawn only when the point has changed.
    if (x == e.hoverX && y == e.hoverY) return;
    e.hoverX = x;
    e.hoverY = y;
    RedrawStatus();
}

// ---- buttons and keys

DIALOG* View() { return &g_dialog[kView]; }

// A failed store leaves the dialog open with the edit intact, so the user can still export it or
// try again.
int AcceptPressed(DIALOG*) {
    if (!g_edit || !AcceptArrangementEdit(*g_edit)) {
        ShowError("The arrangement could not be stored");
        return D_REDRAW;
    }
    g_accepted = true;
    return D_CLOSE;
}

int LinesPressed(DIALOG*) {
    if (g_edit) g_edit->tileLines = !g_edit->tileLines;
    return D_REDRAW;
}

int SavePressed(DIALOG*) {
    if (!g_edit) return D_O_K;
    // An arrangement without a name is turned away before the driver file is touched.
    if (g_edit->arrangement.name.empty()) {
        ShowAlert("This arrangement has no name:", "give it one in the Arrange dialog", "to keep it.", "&Okay",
                  nullptr, 'o', 0);
        return D_REDRAW;
    }
    int number = 0;
    std::string error;
    // A driver of the installed pack is written as the user's own copy.
    if (!MakeDriverWritable(GameDriver.DriverPath, error) ||
        !SaveArrangementToDriver(GameDriver.DriverPath, g_edit->arrangement, GameDriver.GfxDecodes, number, error)) {
        ShowError("%s", error.c_str());
        return D_REDRAW;
    }
    // A number of 3 reads "[Arrange3] of the driver file."
    const std::string line = "[Arrange" + std::to_string(number) + "] of the driver file.";
    ShowAlert(("Arrangement \"" + g_edit->arrangement.name + "\"").c_str(), "is kept as", line.c_str(), "&Okay",
              nullptr, 'o', 0);
    return D_REDRAW;
}

// Returns an empty string when the user cancels. `path` goes in as the starting directory and
// comes back as the chosen file, and the directory is remembered only after a choice.
std::string ChoosePicture(const char* message) {
    std::string path = RememberedDirectory(kPictureSection, kPictureDirKey);
    if (!path.empty()) path = WithSeparator(path);
    if (!SelectFile(message, path, "PCX;PNG")) return "";
    RememberDirectory(kPictureSection, kPictureDirKey, path);
    return path;
}

// Writes the picture as it stands, accepted or not, with the colours of the palette shown now.
int ExportPressed(DIALOG*) {
    if (!g_edit) return D_O_K;
    const std::string path = ChoosePicture("Save the arrangement as a picture:");
    if (path.empty()) return D_REDRAW;
    if (WriteArrangementPicture(g_edit->picture.get(), PaletteView.colors, path) != PictureWriteResult::Ok)
        ShowError("Cannot write %s", path.c_str());
    return D_REDRAW;
}

int ImportPressed(DIALOG*) {
    if (!g_edit || !g_edit->picture) return D_O_K;
    const std::string path = ChoosePicture("Load the arrangement from a picture:");
    if (path.empty()) return D_REDRAW;
    BitmapPtr picture;
    int w = 0, h = 0;
    // Read once, so the check of the file and the paste work with the same number of colours.
    const int planes = CurrentPlanes();
    PicturePixel outside;
    // Only the Ok case changes the picture, through PasteIntoArrangement, which also makes the
    // import undoable. The other cases just report why, WrongSize with the size found in w and h.
    switch (ReadArrangementPicture(path, g_edit->picture->w, g_edit->picture->h, planes, picture, w, h, &outside)) {
        case BankPictureReadResult::Ok: PasteIntoArrangement(*g_edit, picture.get(), planes); break;
        case BankPictureReadResult::Unreadable: ShowPictureLoadError(PictureProblem(path)); break;
        case BankPictureReadResult::ColorOutside: ShowColorsOutsideBank(outside, planes); break;
        case BankPictureReadResult::WrongSize: {
            const std::string is = "The picture is " + std::to_string(w) + " x " + std::to_string(h) + ";";
            const std::string needs = "the arrangement is " + std::to_string(g_edit->picture->w) + " x " +
                                      std::to_string(g_edit->picture->h) + ".";
            ShowAlert(is.c_str(), needs.c_str(), "Nothing was changed.", "&Okay", nullptr, 'o', 0);
            break;
        }
    }
    return D_REDRAW;
}

// Adds first and then limits, so pressing on at an edge does not build up a distance that must be
// scrolled back.
int Scroll(int dx, int dy) {
    if (!g_edit) return D_O_K;
    g_edit->scrollX += dx;
    g_edit->scrollY += dy;
    ClampScroll(*g_edit, InnerW(View()), InnerH(View()));
    RedrawView(View());
    return D_USED_CHAR;
}

// Allegro sends MSG_XCHAR to the objects after the focused one and the shortcuts have passed the
// key up. D_USED_CHAR ends its handling, which for arrow keys would otherwise move the focus.
int KeysProc(int msg, DIALOG*, int c) {
    if (msg != MSG_XCHAR || !g_edit) return D_O_K;
    // The high byte holds the scan code, needed for the arrows as they have no character; the low
    // byte used further down holds the character.
    switch (c >> 8) {
        case KEY_LEFT: return Scroll(-kScrollStep, 0);
        case KEY_RIGHT: return Scroll(kScrollStep, 0);
        case KEY_UP: return Scroll(0, -kScrollStep);
        case KEY_DOWN: return Scroll(0, kScrollStep);
        default: break;
    }
    switch (c & 0xff) {
        case '.': SetDrawMode(Paint); return D_USED_CHAR;
        case 'f': SetDrawMode(FloodFill); return D_USED_CHAR;
        case ',': SetDrawMode(Eyedrop); return D_USED_CHAR;
        // The flags the palette change returns are passed on along with the used key.
        case '<': return PreviousPalette() | D_USED_CHAR;
        case '>': return NextPalette() | D_USED_CHAR;
        // The key counts as used even with nothing left to undo; the view is redrawn only if the
        // picture changed.
        case kCtrlZ: return UndoArrangementChange(*g_edit) ? (RedrawView(View()), D_USED_CHAR) : D_USED_CHAR;
        case kCtrlC: CopyArrangementToClipboard(*g_edit); return D_USED_CHAR;
        case kCtrlV: return PasteArrangementFromClipboard(*g_edit) ? D_REDRAW | D_USED_CHAR : D_USED_CHAR;
        default: return D_O_K;
    }
}

// The texts under the buttons: the sprite under the pointer, the mode, the zoom.
int StatusProc(int msg, DIALOG* d, int) {
    if (msg != MSG_DRAW || !g_edit) return D_O_K;
    // Drawn off screen and copied in one go, so the texts do not flicker as the pointer moves.
    kit::Canvas canvas(d->w, d->h);
    BITMAP* bmp = canvas.bmp();
    if (!bmp) return D_O_K;
    clear_to_color(bmp, kKitFace);
    static const char* const kModes[] = {"Paint", "Flood Fill", "Eyedrop"};
    // Keeps the index inside kModes: a mode of 5 would show the last text instead of reading past
    // the array.
    const int mode = std::clamp(EditorState.DrawMode, 0, 2);
    textout_ex(bmp, font, SpriteUnderText(*g_edit).c_str(), 0, 0, kKitText, -1);
    textout_ex(bmp, font, (std::string(kModes[mode]) + ", x" + std::to_string(g_edit->zoom)).c_str(), 0, 10,
               kKitText, -1);
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
    return D_O_K;
}

// The objects keep pointers to `edit`, to g_title and to the global colours, so `edit` must live
// until g_dialog is cleared. A screen below 320 x 240 is laid out as if it had that size.
void BuildDialog(ArrangementEdit& edit) {
    const int W = std::max(SCREEN_W, 320), H = std::max(SCREEN_H, 240);
    const int side = W - kSideWidth - 4;
    g_title = "Arrangement" + (edit.arrangement.name.empty() ? std::string() : ": " + edit.arrangement.name);
    // The extra, zeroed entry has no procedure, which is how Allegro finds the end of a dialog.
    g_dialog.assign(kObjects + 1, DIALOG{});
    auto button = [&](int index, int y, const char* label, int key, ButtonCallback callback) {
        // The label goes in dp and the callback in dp2.
        g_dialog[index] = DIALOG{CallbackButton, side, y, kSideWidth, 14, kKitText, kKitFace, key, D_EXIT, 0, 0,
                                 Text(label), ButtonCallbackData(callback), nullptr};
    };
    g_dialog[kFrame] = DIALOG{ShadowBoxProc, 0, 0, W, H, kKitText, kKitFace, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    g_dialog[kTitle] = DIALOG{CenteredTextProc, W / 2, 4, 0, 8, kKitText, kKitFace, 0, 0, 0, 0,
                              Text(g_title.c_str()), nullptr, nullptr};
    // dp carries the edit, which ArrangementView gets back through EditOf.
    g_dialog[kView] = DIALOG{ArrangementView, 4, 14, side - 8, H - 18, kKitText, kKitFace, 0, 0, 0, 0, &edit,
                             nullptr, nullptr};
    g_dialog[kSwatches] = DIALOG{PaletteSwatches, side, 14, 64, 64, kKitText, kKitFace, 0, 0, 0, 0, &PaletteView,
                                 reinterpret_cast<void*>(MainSwatchClicked), nullptr};
    // Pointers to the live colours, so the indicator shows a new pick whenever it is drawn.
    g_dialog[kIndicator] = DIALOG{ColorIndicator, side + 72, 24, 20, 44, kKitText, kKitFace, 0, 0, 0, 0,
                                  &EditorState.LeftColor, &EditorState.RightColor, nullptr};
    button(kAccept, 84, "&Accept", 'a', AcceptPressed);
    button(kLines, 100, "&Lines", 'l', LinesPressed);
    button(kSave, 116, "Save to &driver", 'd', SavePressed);
    button(kExport, 132, "E&xport...", 'x', ExportPressed);
    button(kImport, 148, "&Import...", 'i', ImportPressed);
    // A plain button with D_EXIT: it closes the dialog without calling anything here, so
    // g_accepted stays false.
    g_dialog[kCancel] = DIALOG{ButtonProc, side, 164, kSideWidth, 14, kKitText, kKitFace, 'c', D_EXIT, 0, 0,
                               Text("&Cancel"), nullptr, nullptr};
    g_dialog[kStatus] = DIALOG{StatusProc, side, 184, kSideWidth, 20, kKitText, kKitFace, 0, 0, 0, 0, nullptr,
                               nullptr, nullptr};
    g_dialog[kKeys] = DIALOG{KeysProc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    g_dialog[kYield] = YieldObject();
    // The zoom depends on the view's size, so the view object must be set up by now, and the
    // scroll limits in turn depend on the zoom.
    edit.zoom = FitZoom(edit.picture->w, edit.picture->h, InnerW(&g_dialog[kView]), InnerH(&g_dialog[kView]));
    ClampScroll(edit, InnerW(&g_dialog[kView]), InnerH(&g_dialog[kView]));
}

}  // namespace

// Paints the inside of the view into a bitmap of the view's full size, leaving the 2 pixel border
// to the caller. It needs no dialog, only the edit.
void DrawArrangementView(BITMAP* bmp, const ArrangementEdit& e) {
    clear_to_color(bmp, kKitFace);
    if (!e.picture) return;
    const int z = std::max(e.zoom, 1);
    const int iw = bmp->w - 4, ih = bmp->h - 4;
    // Rounded up so that a partly visible pixel at the edge is drawn too: 10 screen pixels at zoom
    // 4 take 3 picture pixels, 12 wide.
    const int vw = std::min(e.picture->w - e.scrollX, (iw + z - 1) / z);
    const int vh = std::min(e.picture->h - e.scrollY, (ih + z - 1) / z);
    // Cuts off what the rounding up draws beyond the inside; the corners are inclusive.
    set_clip_rect(bmp, 2, 2, bmp->w - 3, bmp->h - 3);
    if (vw > 0 && vh > 0) {
        if (z == 1)
            blit(e.picture.get(), bmp, e.scrollX, e.scrollY, 2, 2, vw, vh);
        else
            stretch_blit(e.picture.get(), bmp, e.scrollX, e.scrollY, vw, vh, 2, 2, vw * z, vh * z);
    }
    // Cells outside the bank, hatched; then the tile edges.
    for (int r = 0; r < e.arrangement.rows; ++r)
        for (int c = 0; c < e.arrangement.columns; ++c) {
            if (e.inBank[static_cast<size_t>(r * e.arrangement.columns + c)]) continue;
            // With cells 16 wide, scrollX 10 and zoom 3, column 1 starts at 2 + (16 - 10) * 3 =
            // 20. Cells scrolled out to the left or top give values below 2.
            const int x0 = 2 + (c * e.cellW - e.scrollX) * z, y0 = 2 + (r * e.cellH - e.scrollY) * z;
            // Limited here because DrawHatch pays no heed to the clip rectangle. A cell wholly out
            // of sight ends up with its end before its start, and nothing is drawn.
            DrawHatch(bmp, std::max(x0, 2), std::max(y0, 2), std::min(x0 + e.cellW * z - 1, bmp->w - 3),
                      std::min(y0 + e.cellH * z - 1, bmp->h - 3));
        }
    if (e.tileLines) {
        // Lines end with the picture if it is smaller than the view: 32 pixels at zoom 4,
        // unscrolled, in an inside of 184 give 2 + 128 - 1 = 129.
        const int right = 2 + std::min((e.picture->w - e.scrollX) * z, iw) - 1;
        const int bottom = 2 + std::min((e.picture->h - e.scrollY) * z, ih) - 1;
        // Starts at 1, so only edges between two tiles get a line, not the outer edge.
        for (int c = 1; c < e.arrangement.columns; ++c) {
            const int x = 2 + (c * e.cellW - e.scrollX) * z;
            if (x >= 2 && x <= right) vline(bmp, x, 2, bottom, kKitText);
        }
        for (int r = 1; r < e.arrangement.rows; ++r) {
            const int y = 2 + (r * e.cellH - e.scrollY) * z;
            if (y >= 2 && y <= bottom) hline(bmp, 2, y, right, kKitText);
        }
    }
    // Opens the border again, where the caller draws the frame next.
    set_clip_rect(bmp, 0, 0, bmp->w - 1, bmp->h - 1);
}

int ArrangementView(int msg, DIALOG* d, int) {
    ArrangementEdit* e = EditOf(d);
    switch (msg) {
        case MSG_DRAW: {
            kit::Canvas canvas(d->w, d->h);
            if (!canvas.bmp()) break;
            if (e) DrawArrangementView(canvas.bmp(), *e);
            else clear_to_color(canvas.bmp(), kKitFace);
            // The frame comes after the picture; d1 tells whether the pointer is over the view.
            DrawWidgetFrame(canvas.bmp(), d->w, d->h, d->d1 != 0, d->d1 != 0);
            canvas.BlitTo(gui_get_screen(), d->x, d->y);
            break;
        }
        case MSG_CLICK:
            if (e) TrackClick(d, *e);
            break;
        case MSG_IDLE:
            if (e) Hover(d, *e);
            break;
        case MSG_WANTFOCUS:
            return D_WANTFOCUS;
        case MSG_GOTMOUSE:
        case MSG_LOSTMOUSE:
            // Stored before the redraw, which reads it for the frame.
            d->d1 = msg == MSG_GOTMOUSE;
            ShowModePointer();
            RedrawView(d);
            break;
        default:
            break;
    }
    return D_O_K;
}

// Replaces the loop that runs the editor's dialog; a null runner brings back do_dialog.
void SetArrangementDialogRunner(ArrangementDialogRunner runner) { g_runner = runner; }

int RunArrangementDialog(DIALOG* dialog, int focus) { return g_runner ? g_runner(dialog, focus) : do_dialog(dialog, focus); }

// True only if the user accepted and the arrangement was stored. The edit lives on this stack
// frame and the globals point to it during the run, so a second editor must not be started from
// within the first.
bool RunArrangementEditor(const Arrangement& a) {
    ArrangementEdit edit;
    std::string why;
    if (!OpenArrangementEdit(edit, a, why)) {
        ShowAlert("This arrangement cannot be edited:", why.c_str(), "", "&Okay", nullptr, 'o', 0);
        return false;
    }
    BuildDialog(edit);
    // Must be set before the dialog runs, as the button and key handlers do nothing useful while
    // it is null.
    g_edit = &edit;
    g_accepted = false;
    set_dialog_color(g_dialog.data(), kKitText, kKitFace);
    RunArrangementDialog(g_dialog.data(), kView);
    g_edit = nullptr;
    // The objects hold pointers into the local edit, so they go before it does; the empty list
    // also stops RedrawStatus.
    g_dialog.clear();
    ShowModePointer();
    return g_accepted;
}
