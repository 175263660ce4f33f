/*
 * Draws the mouse pointers into 8-bit bitmaps and swaps them in as Allegro's mouse sprite.
 * CreatePointers builds the set in g_pointers, the Show and Hide calls pass a kind to Select, and
 * DestroyPointers takes the set off the mouse before freeing it. Where a bitmap is missing, the
 * library's arrow stands in, except that Blank leaves the mouse hidden.
 */
#include "widgets/pointers.h"

#include <array>

#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "widgets/screen_scale.h"

namespace {

struct PointerShape {
    int w, h;
    int hotX, hotY;
};

// Rows follow the order of PointerKind, as Index turns a kind straight into a row here and in
// g_pointers. The hot spots of the bucket and the dropper are their lowest drawn pixels.
constexpr std::array<PointerShape, 5> kShapes = {{
    {32, 32, 0, 0},   // Arrow
    {32, 32, 1, 15},  // Bucket
    {32, 32, 2, 14},  // Dropper
    {40, 32, 17, 5},  // Busy
    {2, 2, 0, 0},     // Blank
}};

std::array<BitmapPtr, kShapes.size()> g_pointers;
PointerKind g_current = PointerKind::Arrow;

size_t Index(PointerKind kind) { return static_cast<size_t>(kind); }

void DrawArrow(BITMAP* b) {
    line(b, 0, 0, 4, 9, kPointerBlack);
    line(b, 6, 7, 9, 10, kPointerBlack);
    line(b, 0, 0, 9, 4, kPointerCream);
    line(b, 7, 6, 10, 9, kPointerCream);
    rect(b, 2, 2, 3, 3, kPointerRed);
    rect(b, 3, 3, 5, 5, kPointerRed);
    rect(b, 6, 4, 7, 5, kPointerRed);
    rect(b, 4, 6, 5, 7, kPointerRed);
    line(b, 8, 5, 9, 5, kPointerRed);
    line(b, 5, 8, 5, 9, kPointerRed);
    // Drawn last, so the tip at (0, 0), where the black and cream lines also start, ends up red.
    line(b, 0, 0, 9, 9, kPointerRed);
}

void DrawBucket(BITMAP* b) {
    line(b, 0, 5, 0, 14, kPointerBlack);
    line(b, 1, 4, 1, 15, kPointerBlack);
    line(b, 1, 4, 3, 4, kPointerBlack);
    line(b, 3, 3, 6, 0, kPointerRed);
    line(b, 7, 0, 13, 6, kPointerRed);
    line(b, 13, 7, 9, 11, kPointerRed);
    line(b, 8, 11, 2, 5, kPointerRed);
    // The outline must be closed before the fill: the black line in row 4 bridges the red ends at
    // (3, 3) and (2, 5).
    floodfill(b, 8, 6, kPointerCream);
    // Drawn after the fill, because it cuts off pixels such as (4, 3) from the fill's start at (8,
    // 6).
    line(b, 3, 5, 7, 1, kPointerRed);
    putpixel(b, 1, 15, kPointerRed);
}

void DrawDropper(BITMAP* b) {
    line(b, 1, 0, 3, 0, kPointerBlack);
    line(b, 0, 1, 0, 6, kPointerBlack);
    line(b, 4, 1, 4, 6, kPointerBlack);
    line(b, 0, 6, 4, 6, kPointerBlack);
    floodfill(b, 2, 2, kPointerBlack);
    line(b, 1, 7, 1, 12, kPointerRed);
    line(b, 3, 7, 3, 12, kPointerRed);
    line(b, 2, 13, 2, 14, kPointerRed);
    // Fills column 2 from row 7 to 12, held in by the black row 6 above and the red pixel at (2,
    // 13) below.
    floodfill(b, 2, 8, kPointerCream);
}

// The lettering uses whatever font is current when the pointers are built.
void DrawBusy(BITMAP* b) {
    rectfill(b, 0, 0, 34, 11, kPointerCream);
    rect(b, 0, 0, 34, 11, kKitText);
    textout_ex(b, font, "Wait", 3, 3, kPointerBlack, -1);
    textout_ex(b, font, "Wait", 2, 2, kPointerRed, -1);
}

// Hides the mouse, switches its image and shows it again on the GUI screen.
// Without a mouse driver (headless) only the choice is recorded.
void Select(PointerKind kind) {
    g_current = kind;
    if (!mouse_driver) return;
    show_mouse(nullptr);
    BITMAP* image = g_pointers[Index(kind)].get();
    if (!image && kind == PointerKind::Blank) return;  // nothing to show
    set_mouse_sprite(image);  // nullptr gives the library's own arrow
    int x = 0, y = 0;
    if (image) PointerHotSpot(kind, x, y);
    // Must follow set_mouse_sprite, which resets the focus.
    set_mouse_sprite_focus(x, y);
    if (BITMAP* target = gui_get_screen()) show_mouse(target);
    // A busy pointer must be seen before the work it announces starts.
    PresentScreen();
}

}  // namespace

void CreatePointers() {
    // If one of the old pointers was on the mouse, it is now hidden until the next Show call.
    DestroyPointers();
    for (size_t i = 0; i < kShapes.size(); ++i) {
        g_pointers[i].reset(create_bitmap_ex(8, kShapes[i].w, kShapes[i].h));
        if (g_pointers[i]) clear_to_color(g_pointers[i].get(), kColorBlack);
    }
    if (BITMAP* b = g_pointers[Index(PointerKind::Arrow)].get()) DrawArrow(b);
    if (BITMAP* b = g_pointers[Index(PointerKind::Bucket)].get()) DrawBucket(b);
    if (BITMAP* b = g_pointers[Index(PointerKind::Dropper)].get()) DrawDropper(b);
    if (BITMAP* b = g_pointers[Index(PointerKind::Busy)].get()) DrawBusy(b);
}

void DestroyPointers() {
    // The mouse layer must not keep drawing a bitmap that is about to go.
    if (mouse_driver) {
        bool ours = false;
        // Testing p first keeps an empty slot from matching a null mouse_sprite.
        for (const auto& p : g_pointers) ours = ours || (p && mouse_sprite == p.get());
        if (ours) {
            show_mouse(nullptr);
            set_mouse_sprite(nullptr);
        }
    }
    for (auto& p : g_pointers) p.reset();
}

void ShowBusyPointer() { Select(PointerKind::Busy); }

void ShowModePointer() {
    switch (EditorState.DrawMode) {
    case FloodFill: Select(PointerKind::Bucket); break;
    case Eyedrop: Select(PointerKind::Dropper); break;
    default: Select(PointerKind::Arrow); break;
    }
}

void HidePointer() { Select(PointerKind::Blank); }

// The bitmap stays owned by g_pointers and is gone after the next CreatePointers or
// DestroyPointers.
BITMAP* PointerBitmap(PointerKind kind) {
    size_t i = Index(kind);
    return i < g_pointers.size() ? g_pointers[i].get() : nullptr;
}

void PointerHotSpot(PointerKind kind, int& x, int& y) {
    size_t i = Index(kind);
    x = i < kShapes.size() ? kShapes[i].hotX : 0;
    y = i < kShapes.size() ? kShapes[i].hotY : 0;
}

PointerKind CurrentPointer() { return g_current; }
