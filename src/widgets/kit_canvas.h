// Helpers shared by the kit's widgets: the off-screen bitmap each widget
// draws into before one blit, and the kit's way of writing labels.
#pragma once

#include <allegro.h>

#include "widgets/widgets.h"

namespace kit {

// An 8-bit bitmap of a widget's size. Nothing is drawn when the size is
// empty or the bitmap cannot be made: bmp() is then nullptr.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), bmp_(w > 0 && h > 0 ? create_bitmap_ex(8, w, h) : nullptr) {}
    ~Canvas() {
        if (bmp_) destroy_bitmap(bmp_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    BITMAP* bmp() const { return bmp_; }
    int w() const { return w_; }
    int h() const { return h_; }

    // Copies the whole canvas to (x, y) of `target` in one step.
    // The pointer is hidden over the area while the blit runs, as the
    // dialog manager does not hide it for every object it draws: a pointer
    // left up would later put back the pixels it covered before the blit.
    void BlitTo(BITMAP* target, int x, int y) const {
        if (!bmp_ || !target) return;
        const bool underPointer = mouse_driver && target == screen;
        if (underPointer) scare_mouse_area(x, y, w_, h_);
        blit(bmp_, target, 0, 0, x, y, w_, h_);
        if (underPointer) unscare_mouse();
    }
    // The same, leaving the canvas's colour 0 pixels out.
    void MaskedBlitTo(BITMAP* target, int x, int y) const {
        if (bmp_ && target) masked_blit(bmp_, target, 0, 0, x, y, w_, h_);
    }

private:
    int w_, h_;
    BITMAP* bmp_;
};

// Hides the mouse pointer while it lives, for drawing done outside the
// dialog manager's redraw (scare_mouse / unscare_mouse in one scope).
class HiddenMouse {
public:
    HiddenMouse() { scare_mouse(); }
    ~HiddenMouse() { unscare_mouse(); }
    HiddenMouse(const HiddenMouse&) = delete;
    HiddenMouse& operator=(const HiddenMouse&) = delete;
};

// A widget procedure that draws in the kit's look and leaves every other
// message to Allegro's own procedure `Base`.
template <void (*Draw)(DIALOG*), int (*Base)(int, DIALOG*, int)>
int DrawnBy(int msg, DIALOG* d, int c) {
    if (msg != MSG_DRAW) return Base(msg, d, c);
    Draw(d);
    return D_O_K;
}

inline int TextHeight() { return text_height(font); }

// True when the label has a key letter that gui_textout_ex underlines (one
// row below the text).
inline bool HasKeyMarker(const char* s) {
    if (!s) return false;
    for (const char* p = s; *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        if (p[1]) return true;
    }
    return false;
}

// Writes a label with its '&' key letter underlined, transparent
// background; disabled labels are etched (a light copy one pixel lower right
// under the disabled colour).
inline void Label(BITMAP* bmp, const char* s, int x, int y, bool disabled, bool centre,
                  int color = kKitText) {
    if (!bmp || !s) return;
    if (disabled) {
        gui_textout_ex(bmp, s, x + 1, y + 1, kKitLight, -1, centre);
        gui_textout_ex(bmp, s, x, y, kKitDisabled, -1, centre);
    } else {
        gui_textout_ex(bmp, s, x, y, color, -1, centre);
    }
}

// Makes `f` the current font while it lives (dp2 of the text widgets).
class FontScope {
public:
    explicit FontScope(void* f) : old_(font) {
        if (f) font = static_cast<FONT*>(f);
    }
    ~FontScope() { font = old_; }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    FONT* old_;
};

}  // namespace kit
