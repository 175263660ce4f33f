// The menu bar and popup menus in the kit's look. Allegro lays the menus
// out: the box spans (x, y, w, h) with its last column and row as a shadow,
// and the items fill the inside, one pixel from the outline. The items are
// drawn after their box and cover its inner bevel, so each item draws again
// the pieces of the bevel that run through it.
#include <array>
#include <string>

#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"

namespace {

struct Box {
    int x, y, w, h;
};

// The boxes drawn most recently: a submenu's box is drawn after its
// parent's, and the parent's items are redrawn while the submenu is open.
std::array<Box, 8> g_boxes{};
size_t g_nextBox = 0;

// The bevel just inside a box's outline, at (x, y) of the screen.
void DrawBoxBevel(BITMAP* b, const Box& box, int ox, int oy) {
    const int x = box.x - ox, y = box.y - oy;
    if (box.w < 5 || box.h < 5) return;
    DrawBevelBox(b, x + 1, y + 1, box.w - 3, box.h - 3, true);
}

const Box* BoxAround(int x, int y, int w, int h) {
    for (size_t i = 0; i < g_boxes.size(); ++i) {
        const Box& b = g_boxes[(g_nextBox + g_boxes.size() - 1 - i) % g_boxes.size()];
        if (b.w > 0 && x >= b.x && y >= b.y && x + w <= b.x + b.w && y + h <= b.y + b.h) return &b;
    }
    return nullptr;
}

}  // namespace

void DrawMenuBox(int x, int y, int w, int h) {
    g_boxes[g_nextBox] = {x, y, w, h};
    g_nextBox = (g_nextBox + 1) % g_boxes.size();
    kit::Canvas canvas(w, h);
    BITMAP* b = canvas.bmp();
    if (!b) return;
    clear_to_color(b, kKitFace);
    rect(b, 0, 0, w - 2, h - 2, kKitText);
    if (w > 1) vline(b, w - 1, 1, h - 1, kKitShadow);
    if (h > 1) hline(b, 1, h - 1, w - 1, kKitShadow);
    DrawBoxBevel(b, {x, y, w, h}, x, y);
    // The two corners the shadow leaves open keep what lies under the menu.
    putpixel(b, w - 1, 0, getpixel(gui_get_screen(), x + w - 1, y));
    putpixel(b, 0, h - 1, getpixel(gui_get_screen(), x, y + h - 1));
    canvas.BlitTo(gui_get_screen(), x, y);
}

void DrawMenuItem(MENU* m, int x, int y, int w, int h, int bar, int sel) {
    kit::Canvas canvas(w, h);
    BITMAP* b = canvas.bmp();
    if (!b || !m) return;
    const bool disabled = m->flags & D_DISABLED;
    const bool highlighted = sel && !disabled;
    clear_to_color(b, highlighted ? kKitSelect : kKitFace);

    const std::string text = m->text ? m->text : "";
    const int th = kit::TextHeight();
    const int ty = (h - th) / 2;
    if (text.empty()) {  // a separator: an etched line across the menu
        clear_to_color(b, kKitFace);
        hline(b, 2, h / 2 - 1, w - 3, kKitShadow);
        hline(b, 2, h / 2, w - 3, kKitLight);
    } else {
        // "Name\tShortcut": the shortcut goes to the right edge.
        const size_t tab = text.find('\t');
        const std::string name = text.substr(0, tab);
        kit::Label(b, name.c_str(), 8, ty, disabled, false);
        if (tab != std::string::npos) {
            const std::string keys = text.substr(tab + 1);
            kit::Label(b, keys.c_str(), w - gui_strlen(keys.c_str()) - 10, ty, disabled, false);
        }
        const int mark = disabled ? kKitDisabled : kKitText;
        if (m->flags & D_SELECTED) {  // a tick in the left margin
            const int cy = ty + th / 2;
            for (int t = 0; t < 2; ++t) {
                line(b, 1, cy - t, 3, cy + 2 - t, mark);
                line(b, 3, cy + 2 - t, 6, cy - 1 - t, mark);
            }
        }
        if (m->child && !bar) {  // a small arrow for a submenu
            const int cy = ty + th / 2;
            for (int i = 0; i < 4; ++i) vline(b, w - 9 + i, cy - 3 + i, cy + 3 - i, mark);
        }
    }
    if (const Box* box = BoxAround(x, y, w, h)) DrawBoxBevel(b, *box, x, y);
    canvas.BlitTo(gui_get_screen(), x, y);
}
