#include "editor/palette_editor.h"

#include <loadpng.h>
#include <png.h>

#include <cstdio>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "model/prompts.h"
#include "model/text.h"
#include "drivers/palette_save.h"
#include "palette/palette_swatches.h"
#include "palette/palette_view.h"
#include "widgets/callback_button.h"
#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"
#include "widgets/pointers.h"
#include "widgets/widgets.h"

int SelectedColor = kColorBase;

namespace {

constexpr const char* kGrabSection = "System";
constexpr const char* kGrabKey = "Pal_Grab_Path";
constexpr size_t kMaxGrabPath = 255;
constexpr int kEditorW = 200;
constexpr int kMaxLevel = 63;

PaletteEditorRunner g_runner = nullptr;
bool g_open = false;      // the value display is on screen
bool g_accepted = false;  // the editor closed through Accept

// Which component a slider sets: 0 red, 1 green, 2 blue.
int g_components[3] = {0, 1, 2};

void* Text(const char* s) { return const_cast<char*>(s); }

int Level(int component) { return std::clamp(component, 0, kMaxLevel); }

DIALOG* Dialog();

void LoadSliders() {
    DIALOG* d = Dialog();
    const RGB& c = PaletteView.colors[SelectedColor];
    d[kEditorRed].d2 = Level(c.r);
    d[kEditorGreen].d2 = Level(c.g);
    d[kEditorBlue].d2 = Level(c.b);
}

int SliderMoved(void* which, int value) {
    RGB& c = PaletteView.colors[SelectedColor];
    const auto level = static_cast<unsigned char>(Level(value));
    switch (*static_cast<int*>(which)) {
        case 0: c.r = level; break;
        case 1: c.g = level; break;
        default: c.b = level; break;
    }
    UploadPalette();
    return D_O_K;
}

int SwatchPicked(DIALOG*, int color, int) {
    SelectedColor = color;
    LoadSliders();
    // The press must not reach the dialog again as a click on what it
    // redraws.
    while (gui_mouse_b()) rest(1);
    return D_REDRAW;
}

int GrabPressed(DIALOG*) { return GrabPaletteFromPicture(); }

int AcceptPressed(DIALOG*) {
    const int p = CurrentPlanes();
    if (p >= 0) {
        const size_t count = size_t{1} << p;
        const size_t first = static_cast<size_t>(EditorState.CurrentPalette) * count;
        std::vector<PaletteColor> group = GameDriver.Palettes[p];
        if (EditorState.CurrentPalette >= 0 && first + count <= group.size()) {
            for (size_t k = 0; k < count; ++k) {
                const RGB& c = PaletteView.colors[PaletteView.base + static_cast<int>(k)];
                group[first + k] = PaletteColor{c.r, c.g, c.b, 0};
            }
            StorePaletteGroup(p, std::move(group));
        }
    }
    g_accepted = true;
    return D_CLOSE;
}

int CancelPressed(DIALOG*) { return D_CLOSE; }

// Draws only: the selected entry's number and the three slider values, each
// text padded with blanks that wipe a longer one, in sunken boxes. The texts
// reach past their boxes, so the band drawn spans the dialog's inside from
// x 10 to 189, on the dialog's face colour. Its entry stands at the dialog's
// corner with no size, so it moves with the dialog and never takes the mouse.
int ValueDisplay(int msg, DIALOG* d, int) {
    if (msg != MSG_DRAW) return D_O_K;
    constexpr int left = 10, top = 94, w = 180, h = 14;
    BITMAP* b = create_bitmap_ex(8, w, h);
    if (!b) return D_O_K;
    clear_to_color(b, kKitFace);
    const DIALOG* dialog = Dialog();
    textout_centre_ex(b, font, SelectedColorText().c_str(), 58 - left, 97 - top, kKitText, kKitFace);
    const int sliders[3] = {kEditorRed, kEditorGreen, kEditorBlue};
    for (int i = 0; i < 3; ++i)
        textout_centre_ex(b, font, SliderValueText(dialog[sliders[i]].d2).c_str(), 118 + 25 * i - left,
                          97 - top, kKitText, kKitFace);
    DrawBevelBox(b, 23 - left, 0, 68, h, false);
    for (int i = 0; i < 3; ++i) DrawBevelBox(b, 106 + 25 * i - left, 0, 22, h, false);
    blit(b, gui_get_screen(), 0, 0, d->x + left, d->y + top, w, h);
    destroy_bitmap(b);
    return D_O_K;
}

DIALOG g_editor[] = {
    // proc, x, y, w, h, fg, bg, key, flags, d1, d2, dp, dp2, dp3
    {ShadowBoxProc, 0, 0, kEditorW, 170, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {CenteredTextProc, 100, 8, 0, 8, 1, 3, 0, 0, 0, 0, Text("Palette Editor"), nullptr, nullptr},
    {PaletteSwatches, 25, 25, 64, 64, 1, 3, 0, 0, 0, 0, &PaletteView,
     reinterpret_cast<void*>(SwatchPicked), nullptr},
    {d_slider_proc, 110, 25, 15, 64, kDarkRed, 3, 0, 0, kMaxLevel, 0, nullptr,
     reinterpret_cast<void*>(SliderMoved), &g_components[0]},
    {d_slider_proc, 135, 25, 15, 64, kDarkGreen, 3, 0, 0, kMaxLevel, 0, nullptr,
     reinterpret_cast<void*>(SliderMoved), &g_components[1]},
    {d_slider_proc, 160, 25, 15, 64, kDarkBlue, 3, 0, 0, kMaxLevel, 0, nullptr,
     reinterpret_cast<void*>(SliderMoved), &g_components[2]},
    {CallbackButton, 48, 120, 100, 16, 1, 3, 'i', D_EXIT, 0, 0, Text("&Image Grab"),
     ButtonCallbackData(GrabPressed), nullptr},
    {CallbackButton, 15, 140, 80, 16, 1, 3, 'a', D_EXIT, 0, 0, Text("&Accept"),
     ButtonCallbackData(AcceptPressed), nullptr},
    {CallbackButton, 103, 140, 80, 16, 1, 3, 27, D_EXIT, 0, 0, Text("Cancel"),
     ButtonCallbackData(CancelPressed), nullptr},
    {ValueDisplay, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

DIALOG* Dialog() { return g_editor; }

bool IsPng(const std::string& path) { return HasExtension(path, ".png"); }

// The number of entries in a PNG's colour table, -1 for a picture without
// one. The library's PNG loader clears the entries the table lacks.
int PngTableEntries(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile int entries = -1;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_info(png, info);
        png_colorp table = nullptr;
        int n = 0;
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
            png_get_PLTE(png, info, &table, &n) == PNG_INFO_PLTE)
            entries = n;
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return entries;
}

void FillUnset(PALETTE work, int from) {
    for (int i = std::max(from, 0); i < PAL_SIZE - 1; ++i) {
        const unsigned char v = i % 2 ? 66 : 0;
        work[i] = RGB{v, v, v, 0};
    }
}

void RegisterPictureTypes() {
    static const bool registered = (register_png_file_type(), true);
    (void)registered;
}

}  // namespace

DIALOG* PaletteEditorDialog() { return g_editor; }

void SetPaletteEditorRunner(PaletteEditorRunner runner) { g_runner = runner; }

std::string SelectedColorText() {
    char text[32];
    std::snprintf(text, sizeof text, " Color %d ", SelectedColor - kColorBase);
    return text;
}

std::string SliderValueText(int value) {
    char text[32];
    std::snprintf(text, sizeof text, " %d ", value);
    return text;
}

void UploadPalette() {
    UploadPaletteView();
    if (!g_open) return;
    kit::HiddenMouse hidden;
    object_message(&g_editor[kEditorValues], MSG_DRAW, 0);
}

int EditPalette() {
    if (!GameDriver.GameLoaded || CurrentPlanes() < 0) return D_O_K;
    SelectedColor = kColorBase;
    LoadSliders();
    // The first opening puts the box 2 pixels from the top and right edges
    // of the screen; after that it stays where it is.
    if (g_editor[kEditorFrame].x == 0) {
        const int dx = gui_get_screen()->w - kEditorW - 2, dy = 2;
        for (DIALOG* d = g_editor; d->proc; ++d) {
            d->x += dx;
            d->y += dy;
        }
    }
    set_dialog_color(g_editor, kKitText, kKitFace);
    g_editor[kEditorRed].fg = kDarkRed;
    g_editor[kEditorGreen].fg = kDarkGreen;
    g_editor[kEditorBlue].fg = kDarkBlue;

    g_accepted = false;
    g_open = true;
    if (g_runner)
        g_runner(g_editor, -1);
    else
        do_dialog(g_editor, -1);
    g_open = false;
    // Cancel, Escape or anything else but Accept drops every change made
    // in the editor, grabbed colours included.
    if (!g_accepted) ShowPalette(EditorState.CurrentPalette);
    return D_REDRAW;
}

bool PictureColors(const std::string& path, PaletteColor* colors, int count) {
    RegisterPictureTypes();
    PALETTE work;
    work[PAL_SIZE - 1] = RGB{0, 0, 0, 0};
    FillUnset(work, 0);
    BITMAP* picture = load_bitmap(path.c_str(), work);
    if (!picture) return false;
    destroy_bitmap(picture);
    if (IsPng(path)) {
        const int entries = PngTableEntries(path);
        if (entries >= 0) FillUnset(work, entries);
    }
    count = std::clamp(count, 0, PAL_SIZE);
    for (int i = 0; i < count; ++i) colors[i] = RGB{work[i].r, work[i].g, work[i].b, 0};
    return true;
}

int GrabPaletteFromPicture() {
    const int p = CurrentPlanes();
    if (p < 0) return D_REDRAW;
    const int count = 1 << p;

    const char* remembered = get_config_string(kGrabSection, kGrabKey, ".");
    std::string path = remembered ? remembered : ".";
    if (path.size() > kMaxGrabPath) path.resize(kMaxGrabPath);
    // The file selector separates with '/' only.
    path = WithSeparator(ForwardSlashes(path));

    if (!SelectFile("Choose an image...", path, "BMP;LBM;PCX;TGA;PNG")) {
        ShowModePointer();
        return D_REDRAW;
    }
    ShowBusyPointer();
    std::vector<PaletteColor> grabbed(static_cast<size_t>(count));
    if (PictureColors(path, grabbed.data(), count)) {
        for (int k = 0; k < count; ++k) PaletteView.colors[PaletteView.base + k] = grabbed[static_cast<size_t>(k)];
        UploadPalette();
        LoadSliders();
    } else {
        ShowModePointer();
        ShowAlert("Unable to load image file", nullptr, nullptr, "&Bummer", nullptr, 'o', 0);
    }
    set_config_string(kGrabSection, kGrabKey, DirectoryOf(path).c_str());
    ShowModePointer();
    return D_REDRAW;
}
