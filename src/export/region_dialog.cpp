// "&Load From PCX": a picture shown in the "Select Sprite Region" dialog,
// where one click copies the sprite-sized region under the dotted box into
// the edit sprite.
#include <algorithm>

#include "export/bank_picture.h"
#include "export/export_paths.h"
#include "export/picture_dialogs.h"
#include "export/picture_file.h"
#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "model/prompts.h"
#include "model/text.h"
#include "undo/history.h"
#include "widgets/callback_button.h"
#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"
#include "widgets/pointers.h"
#include "widgets/widgets.h"

namespace {

constexpr int kFrame = 2;          // the view's frame around the picture
constexpr int kBoxColor = kSelectedFrame;  // the dotted region box
constexpr int kGridColor = kHoveredFrame;  // the dotted cell grid
// Marks that no position is recorded. Otherwise hoverX and hoverY hold screen positions, not
// picture points.
constexpr int kNoHover = -1;

// DIALOG keeps its text in a non-const pointer; what is passed here are literals, so nothing may
// write through the result.
char* Text(const char* s) { return const_cast<char*>(s); }

RegionViewState* StateOf(const DIALOG* d) { return static_cast<RegionViewState*>(d->dp2); }
BITMAP* PictureOf(const DIALOG* d) { return static_cast<BITMAP*>(d->dp); }

// The picture point under the screen position (mx, my), when that position
// lies on the picture inside the view's frame.
bool PicturePoint(const DIALOG* d, int mx, int my, int& px, int& py) {
    const BITMAP* picture = PictureOf(d);
    const RegionViewState* s = StateOf(d);
    if (!picture || !s) return false;
    if (mx < d->x + kFrame || my < d->y + kFrame || mx >= d->x + d->w - kFrame ||
        my >= d->y + d->h - kFrame)
        return false;
    // With the view at x 5, scrollX 16 and the mouse at 17, px is 17 - 5 - 2 + 16 = 26.
    px = mx - d->x - kFrame + s->scrollX;
    py = my - d->y - kFrame + s->scrollY;
    // The frame test is not enough: a small or far-scrolled picture leaves part of the view empty.
    return px >= 0 && py >= 0 && px < picture->w && py < picture->h;
}

bool MouseInside(const DIALOG* d, int mx, int my) {
    return mx >= d->x && my >= d->y && mx < d->x + d->w && my < d->y + d->h;
}

void DrawGrid(BITMAP* canvas, const DIALOG* d, const RegionViewState& s, const BITMAP* picture) {
    // A size of 0 would divide by zero in the remainders below; the sizes stay 0 when there is no
    // edit sprite.
    if (s.regionWidth <= 0 || s.regionHeight <= 0) return;
    // Both limits are exclusive canvas positions, whichever comes first of the frame and the
    // picture's end. A view 304 wide showing an unscrolled picture 100 wide gives min(302, 102) =
    // 102.
    const int right = std::min(d->w - kFrame, kFrame + picture->w - s.scrollX);
    const int bottom = std::min(d->h - kFrame, kFrame + picture->h - s.scrollY);
    // Lines sit on the picture columns and rows that start a cell.
    for (int x = kFrame + (s.regionWidth - s.scrollX % s.regionWidth) % s.regionWidth; x < right;
         x += s.regionWidth)
        for (int y = kFrame + (x & 1); y < bottom; y += 2) putpixel(canvas, x, y, kGridColor);
    // The outer remainder turns a full cell into 0 when the scroll is already on a cell's start.
    // With cells 16 high and scrollY 24, the first line is at canvas row 2 + 8 = 10, which shows
    // picture row 32.
    for (int y = kFrame + (s.regionHeight - s.scrollY % s.regionHeight) % s.regionHeight; y < bottom;
         y += s.regionHeight)
        for (int x = kFrame + (y & 1); x < right; x += 2) putpixel(canvas, x, y, kGridColor);
}

// Composes the whole view off screen and copies it over in one blit, so half-drawn states never
// show. Without memory for the canvas the screen stays as it was.
void DrawView(DIALOG* d) {
    BITMAP* canvas = create_bitmap_ex(8, d->w, d->h);
    if (!canvas) return;
    clear_to_color(canvas, kKitFace);
    BITMAP* picture = PictureOf(d);
    RegionViewState* s = StateOf(d);
    if (!picture || !s) {
        textout_centre_ex(canvas, font, "NO BMP!", d->w / 2, (d->h - text_height(font)) / 2, kKitText, -1);
    } else {
        // Clip corners are inclusive, hence the - 1. The clip keeps the grid and the dotted box
        // off the frame, and is widened again before DrawWidgetFrame.
        set_clip_rect(canvas, kFrame, kFrame, d->w - kFrame - 1, d->h - kFrame - 1);
        blit(picture, canvas, s->scrollX, s->scrollY, kFrame, kFrame, d->w - 2 * kFrame, d->h - 2 * kFrame);
        if (s->grid) DrawGrid(canvas, d, *s, picture);
        set_clip_rect(canvas, 0, 0, d->w - 1, d->h - 1);
        const int mx = gui_mouse_x(), my = gui_mouse_y();
        int px, py;
        if (PicturePoint(d, mx, my, px, py)) {
            // The box's inside is exactly the region a click here copies.
            const int x = mx - d->x, y = my - d->y;
            DrawDottedRect(canvas, x - 1, y - 1, x + s->regionWidth, y + s->regionHeight, kBoxColor);
        }
    }
    DrawWidgetFrame(canvas, d->w, d->h, false, s && s->hot);
    blit(canvas, gui_get_screen(), 0, 0, d->x, d->y, d->w, d->h);
    destroy_bitmap(canvas);
}

void Redraw(DIALOG* d) {
    kit::HiddenMouse hidden;
    object_message(d, MSG_DRAW, 0);
}

void Unhover(DIALOG* d, RegionViewState* s) {
    ShowModePointer();
    // DrawView places the box from the live mouse position, not from these fields; resetting them
    // makes Idle take the next position on the picture as new.
    s->hoverX = s->hoverY = kNoHover;
    Redraw(d);
}

// Arrow keys move the picture under the view in their own direction.
bool Scroll(RegionViewState* s, const BITMAP* picture, int scancode) {
    // An arrow key counts as handled even at the limit, where nothing moves. The forward limit
    // comes from the picture's size, not the view's: at width 100 and step 8, scrollX goes from 88
    // to 96 and stops, because 96 is above 92.
    switch (scancode) {
        case KEY_LEFT:
            if (s->scrollX <= picture->w - s->step) s->scrollX += s->step;
            return true;
        case KEY_UP:
            if (s->scrollY <= picture->h - s->step) s->scrollY += s->step;
            return true;
        case KEY_RIGHT:
            if (s->scrollX != 0) s->scrollX = std::max(0, s->scrollX - s->step);
            return true;
        case KEY_DOWN:
            if (s->scrollY != 0) s->scrollY = std::max(0, s->scrollY - s->step);
            return true;
        default:
            return false;
    }
}

// Redraws only when the mouse has moved since the recorded position, as idle messages arrive
// constantly. Leaving the picture calls Unhover once, since that clears hoverX and the test then
// fails.
void Idle(DIALOG* d, RegionViewState* s) {
    const int mx = gui_mouse_x(), my = gui_mouse_y();
    if (s->hot || MouseInside(d, mx, my)) {
        int px, py;
        if (PicturePoint(d, mx, my, px, py)) {
            if (mx != s->hoverX || my != s->hoverY) {
                HidePointer();
                s->hoverX = mx;
                s->hoverY = my;
                Redraw(d);
            }
        } else if (s->hoverX != kNoHover) {
            Unhover(d, s);
        }
    } else if (s->hoverX != kNoHover) {
        Unhover(d, s);
    }
}

// The view of the dialog that a button belongs to: the buttons come after it.
DIALOG* ViewOf(DIALOG* button) {
    // Nothing bounds this walk, so a PictureRegionView must come before the button in the same
    // table. Home steps back once, Grid twice.
    DIALOG* d = button;
    while (d->proc != PictureRegionView) --d;
    return d;
}

int HomePressed(DIALOG* button) {
    RegionViewState* s = StateOf(ViewOf(button));
    if (s) s->scrollX = s->scrollY = 0;
    return D_REDRAW;
}

int GridPressed(DIALOG* button) {
    RegionViewState* s = StateOf(ViewOf(button));
    if (s) s->grid = !s->grid;
    return D_REDRAW;
}

// Reached through the view's dp3, only with a point on the picture. The buttons are ignored, so
// whichever one is pressed copies the region and closes the dialog.
int RegionClicked(DIALOG* view, int x, int y, int) {
    TakeSpriteFromPicture(PictureOf(view), x, y);
    return D_CLOSE;
}

// The order must match RegionDialogObject: the view is entry 2, Home 3, Grid 4 and Close 5. The
// table is shared and changed in place by RegionDialog and the positioning calls.
DIALOG g_region[] = {
    // proc, x, y, w, h, fg, bg, key, flags, d1, d2, dp, dp2, dp3
    {ShadowBoxProc, 0, 0, 314, 235, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {CenteredTextProc, 160, 7, 0, 8, 1, 3, 0, 0, 0, 0, Text("Select Sprite Region"), nullptr, nullptr},
    {PictureRegionView, 5, 20, 304, 155, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {CallbackButton, 5, 180, 80, 16, 1, 3, 'h', D_EXIT, 0, 0, Text("&Home"),
     ButtonCallbackData(HomePressed), nullptr},
    {CallbackButton, 225, 190, 80, 16, 1, 3, 'g', D_EXIT, 0, 0, Text("&Grid"),
     ButtonCallbackData(GridPressed), nullptr},
    {ButtonProc, 225, 210, 80, 16, 1, 3, 'c', D_EXIT, 0, 0, Text("&Close"), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

}  // namespace

int PictureRegionView(int msg, DIALOG* d, int c) {
    RegionViewState* s = StateOf(d);
    // Without a state only drawing is answered, with the "NO BMP!" text; the cases below can rely
    // on s.
    if (!s) return msg == MSG_DRAW ? (DrawView(d), D_O_K) : D_O_K;
    BITMAP* picture = PictureOf(d);
    switch (msg) {
        case MSG_START:
            // Scroll offsets, region size and grid are left as the caller set them.
            s->step = 8;
            s->hoverX = s->hoverY = kNoHover;
            s->hot = false;
            return D_O_K;
        case MSG_END:
            // Idle may have hidden the pointer over the picture, and a click there closes the
            // dialog without Unhover.
            ShowModePointer();
            return D_O_K;
        case MSG_DRAW:
            DrawView(d);
            return D_O_K;
        case MSG_CLICK: {
            int px, py;
            // Buttons and position are read before the wait for release: afterwards the buttons
            // would read 0 and the mouse might have moved to another region.
            const int buttons = gui_mouse_b();
            if (!PicturePoint(d, gui_mouse_x(), gui_mouse_y(), px, py)) return D_O_K;
            // The dialog below must not take this press as a click of its own.
            while (gui_mouse_b()) rest(1);
            auto callback = reinterpret_cast<RegionClickCallback>(d->dp3);
            return callback ? callback(d, px, py, buttons) : D_O_K;
        }
        case MSG_CHAR:
            // The scancode is in the upper bits of c. Other keys are left unused, so the dialog
            // can still try them as shortcuts.
            if (!picture || !Scroll(s, picture, c >> 8)) return D_O_K;
            Redraw(d);
            return D_USED_CHAR;
        case MSG_IDLE:
            Idle(d, s);
            return D_O_K;
        case MSG_WANTFOCUS:
            // Keys go to the object with the focus, so the view must accept it for the arrows to
            // scroll.
            return D_WANTFOCUS;
        case MSG_GOTMOUSE:
            s->hot = true;
            // Recording the entry position keeps Idle from hiding the pointer until the mouse
            // moves.
            s->hoverX = gui_mouse_x();
            s->hoverY = gui_mouse_y();
            ShowModePointer();
            Redraw(d);
            return D_O_K;
        case MSG_LOSTMOUSE:
        case MSG_LOSTFOCUS:
            s->hot = false;
            Unhover(d, s);
            return D_O_K;
        case MSG_GOTFOCUS:
            s->hot = true;
            ShowModePointer();
            return D_O_K;
        default:
            return D_O_K;
    }
}

// Stores the pointers without taking ownership: the picture and the state must outlive the
// dialog's run, and each run needs a new call here.
DIALOG* RegionDialog(BITMAP* picture, RegionViewState* state) {
    g_region[kRegionView].dp = picture;
    g_region[kRegionView].dp2 = state;
    g_region[kRegionView].dp3 = reinterpret_cast<void*>(RegionClicked);
    return g_region;
}

void ShowPictureLoadError(const std::string& why) {
    ShowAlert("", "Unable to load the bitmap", why.c_str(), "&Bummin", nullptr, 'b', 0);
}

void ShowColorsOutsideBank(const PicturePixel& pixel, int planes) {
    const std::string text = OutsideColorText(pixel, planes);
    // Relies on OutsideColorText joining its halves with "; ". The first line keeps the semicolon
    // and the second starts after the space.
    const size_t cut = text.find("; ");
    ShowAlert(text.substr(0, cut + 1).c_str(), text.substr(cut + 2).c_str(), "Nothing was changed.", "&Okay", nullptr,
              'o', 0);
}

void ShowNearestColorsNotice(int64_t pixels) {
    const std::string count = pixels == 1 ? std::string("1 pixel had no exact colour")
                                          : Format("%lld pixels had no exact colour", static_cast<long long>(pixels));
    ShowAlert("Pasted with the nearest colours:", count.c_str(), "in the palette.", "&Ok", nullptr, 'o', 0);
}

void TakeSpriteFromPicture(BITMAP* picture, int x, int y) {
    UndoStep step;
    // The sprite goes into the undo step before the copy overwrites it, so that the old pixels are
    // the ones kept.
    step.EditSprite();
    CopyPictureRegion(picture, x, y, EditorState.EditSprite.get());
}

int LoadFromPcx() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot oade pcx!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_REDRAW;
    }
    std::string path = RememberedDirectory(kPictureSection, kPictureDirKey);
    if (!path.empty()) path = WithSeparator(path);
    if (!SelectFile("Select A PCX Image filename:", path, "PCX;PNG")) return D_REDRAW;

    ShowBusyPointer();
    // The file's palette is not asked for: only the colour numbers matter to the bank.
    BitmapPtr importPicture = ReadPicture(path);
    ShowModePointer();
    const GfxDecode* layout = LayoutRecord(EditorState.CurrentBank);
    const int planes = layout ? layout->planes : 0;
    PicturePixel outside;
    if (!importPicture) {
        ShowPictureLoadError(PictureProblem(path));
    } else if (!ToBankColors(importPicture.get(), planes, &outside)) {
        // A colour the bank cannot store would be saved as another one.
        ShowColorsOutsideBank(outside, planes);
    } else {
        RegionViewState state;
        if (BITMAP* sprite = EditorState.EditSprite.get()) {
            state.regionWidth = sprite->w;
            state.regionHeight = sprite->h;
        }
        DIALOG* dialog = RegionDialog(importPicture.get(), &state);
        position_dialog(dialog, 0, 0);
        centre_dialog(dialog);
        set_dialog_color(dialog, kKitText, kKitFace);
        // The result is not needed, because a click has already copied its region through
        // RegionClicked.
        RunPictureDialog(dialog, -1);
    }
    // Reached even when the picture was refused, but not when the file selector was cancelled.
    RememberDirectory(kPictureSection, kPictureDirKey, path);
    return D_REDRAW;
}
