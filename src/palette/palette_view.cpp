/*
 * Keeps the colours of the shown palette in PaletteView, apart from the hardware palette.
 * ShowPalette picks a palette, copies it from the game model into the view and brings the drawing
 * colours into range; UploadPaletteView is a separate, later step that sends the view to the
 * screen. CurrentPlanes decides which group applies, and its -1 leads to the default two colours.
 */
#include "palette/palette_view.h"

#include <allegro.h>

#include <algorithm>

#include "model/editor_state.h"

PaletteViewRecord PaletteView;

namespace {

bool g_live = true;

void SetViewColor(PaletteViewRecord& view, int index, int r, int g, int b) {
    view.colors[index].r = static_cast<unsigned char>(r);
    view.colors[index].g = static_cast<unsigned char>(g);
    view.colors[index].b = static_cast<unsigned char>(b);
    view.colors[index].filler = 0;
}

void SetViewColor(int index, int r, int g, int b) { SetViewColor(PaletteView, index, r, g, b); }

}  // namespace

bool PaletteViewLive() { return g_live; }

int CurrentPlanes() {
    if (!GameDriver.GameLoaded) return -1;
    const GfxDecode* layout = LayoutRecord(EditorState.CurrentBank);
    if (!layout) return -1;
    const int planes = layout->planes;
    // Callers use the result as a group index and a shift count, so a layout outside the range
    // counts as no layout.
    if (planes < 0 || planes > kMaxPlanes) return -1;
    return planes;
}

void DefaultPaletteView() {
    PaletteView.count = 2;
    SetViewColor(kColorBase, 20, 20, 30);
    SetViewColor(kColorBase + 1, 50, 30, 30);
    EditorState.RightColor = kColorBase;
    EditorState.LeftColor = kColorBase + 1;
}

// With base 17 and 16 colours the range is 17 to 32: 5 becomes 17 and 40 becomes 32.
int ViewColor(int color) {
    if (PaletteView.count <= 0 || CurrentPlanes() < 0) return color;
    if (color < PaletteView.base) return PaletteView.base;
    return std::min(color, PaletteView.base + PaletteView.count - 1);
}

void ShowPalette(int n) {
    const int p = CurrentPlanes();
    if (p < 0) {
        DefaultPaletteView();
        return;
    }
    EditorState.CurrentPalette = n;
    // The view is filled first, because ViewColor takes its limits from the new count.
    FillPaletteView(PaletteView, GameDriver, p, n);
    // A bank of fewer colours cannot store a colour chosen in another.
    EditorState.LeftColor = ViewColor(EditorState.LeftColor);
    EditorState.RightColor = ViewColor(EditorState.RightColor);
}

void FillPaletteView(PaletteViewRecord& view, const GameDriverRecord& game, int planes, int n) {
    if (planes < 0 || planes >= kPaletteGroups) return;
    const int count = 1 << planes;
    view.count = count;
    const auto& group = game.Palettes[static_cast<size_t>(planes)];
    // The second bound keeps the writes inside the 256 entries of the view.
    for (int k = 0; k < count && view.base + k < 256; ++k) {
        // A palette the game does not have shows black rather than whatever
        // lies beyond the group.
        const long long at = static_cast<long long>(n) * count + k;
        // Palette 2 of 16 colours starts at 32; in a group of 40 colours its first 8 entries are
        // real and the other 8 black.
        if (n >= 0 && at < static_cast<long long>(group.size()))
            SetViewColor(view, view.base + k, group[at].r, group[at].g, group[at].b);
        else
            SetViewColor(view, view.base + k, 0, 0, 0);
    }
}

bool UploadPaletteView() {
    const int first = PaletteView.base;
    const int last = PaletteView.base + PaletteView.count - 1;
    if (PaletteView.count <= 0 || last > 255) return false;
    // Components above 63 (a driver file's value is not range-checked, a
    // grab fills with 66) show as 63: the library indexes 64-entry tables
    // with them.
    PALETTE shown;
    bool changed = false;
    // Fills only first to last of shown, which are the entries set_palette_range reads. The
    // comparison uses the limited values, so a stored 66 matches a 63 already on screen and causes
    // no new upload.
    for (int i = first; i <= last; ++i) {
        const RGB& want = PaletteView.colors[i];
        shown[i].r = static_cast<unsigned char>(want.r > 63 ? 63 : want.r);
        shown[i].g = static_cast<unsigned char>(want.g > 63 ? 63 : want.g);
        shown[i].b = static_cast<unsigned char>(want.b > 63 ? 63 : want.b);
        shown[i].filler = 0;
        RGB now;
        get_color(i, &now);
        changed = changed || now.r != shown[i].r || now.g != shown[i].g || now.b != shown[i].b;
    }
    if (!changed) return false;
    // No wait for the vertical retrace: the windowed X11 driver's wait
    // never ended here, and the dialog hung in the first swatch redraw.
    set_palette_range(shown, first, last, 0);
    return true;
}

void ResetPaletteView() {
    // Clears the live flag as well, so the flag is set again only after this call.
    FreePaletteView();
    g_live = true;
    PaletteView.base = kColorBase;
    PaletteView.count = 0;
    EditorState.CurrentPalette = 0;
    ShowPalette(0);
    // Set after ShowPalette, which would otherwise leave the colours of the earlier view, merely
    // limited to the new range.
    EditorState.RightColor = kColorBase;
    EditorState.LeftColor = kColorBase + 1;
}

void FreePaletteView() {
    PaletteView = PaletteViewRecord{};
    PaletteView.count = 0;
    g_live = false;
}

void PaletteForBank() {
    if (GameDriver.GameLoaded) ShowPalette(0);
}

int NextPalette() {
    const int p = CurrentPlanes();
    if (p < 0) return D_O_K;
    // The last index is the count less one. A group with no palettes gives -1, so the step is
    // refused there too.
    if (EditorState.CurrentPalette >= GameDriver.PaletteCounts[p] - 1) return D_O_K;
    ShowPalette(EditorState.CurrentPalette + 1);
    return D_REDRAW;
}

int PreviousPalette() {
    if (CurrentPlanes() < 0) return D_O_K;
    if (EditorState.CurrentPalette <= 0) return D_O_K;
    ShowPalette(EditorState.CurrentPalette - 1);
    return D_REDRAW;
}
