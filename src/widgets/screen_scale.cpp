#include "widgets/screen_scale.h"

#include <allegro/internal/aintern.h>
#ifdef ALLEGRO_WITH_XWINDOWS
#include <allegro/platform/aintunix.h>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Polls of the mouse come many times per pass of the dialog manager; the
// screen is compared and shown at most this often from them.
constexpr auto kPresentInterval = std::chrono::milliseconds(8);

struct ScaledScreen {
    int scale = 1;
    int w = 0, h = 0;
    BITMAP* logical = nullptr;  // what everything draws into
    BITMAP* shown = nullptr;    // what the window shows, at logical size
    BITMAP* big = nullptr;      // the window's picture, scaled
    BITMAP* window = nullptr;   // the library's screen bitmap of the window
    bool everything = true;     // the next present shows the whole screen
    int driverW = 0, driverH = 0;
    int (*mouseX)() = nullptr;
    int (*mouseY)() = nullptr;
    int (*mouseZ)() = nullptr;
    int (*mouseB)() = nullptr;
    Clock::time_point lastPresent;
#ifdef ALLEGRO_WITH_XWINDOWS
    void (*xMouse)(int, int, int, int, int) = nullptr;
#endif
};

ScaledScreen g;

void PresentIfDue() {
    Clock::time_point now = Clock::now();
    if (now - g.lastPresent < kPresentInterval) return;
    PresentScreen();
}

int ScaledMouseX() { PresentIfDue(); return g.mouseX(); }
int ScaledMouseY() { PresentIfDue(); return g.mouseY(); }
int ScaledMouseZ() { PresentIfDue(); return g.mouseZ(); }
int ScaledMouseB() { PresentIfDue(); return g.mouseB(); }

#ifdef ALLEGRO_WITH_XWINDOWS
// The window system reports a pointer motion as its distance from where the
// library last put the mouse (_mouse_x, _mouse_y), so that position plus the
// distance is the pointer's place in the window. It is handed on as the
// distance to the logical pixel under it, which keeps the library's mouse in
// logical coordinates. Button and wheel events carry no motion.
void ScaledMouseInterrupt(int dx, int dy, int dz, int dw, int buttons) {
    if (dx != 0 || dy != 0) {
        dx = WindowToLogical(_mouse_x + dx, g.scale, g.w) - _mouse_x;
        dy = WindowToLogical(_mouse_y + dy, g.scale, g.h) - _mouse_y;
    }
    if (g.xMouse) g.xMouse(dx, dy, dz, dw, buttons);
}
#endif

template <int S>
void ScaleRow(const uint8_t* src, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const uint8_t v = src[i];
        for (int k = 0; k < S; ++k) dst[k] = v;
        dst += S;
    }
}

void ScaleRowAny(const uint8_t* src, uint8_t* dst, int n, int s) {
    switch (s) {
    case 2: ScaleRow<2>(src, dst, n); return;
    case 3: ScaleRow<3>(src, dst, n); return;
    case 4: ScaleRow<4>(src, dst, n); return;
    case 5: ScaleRow<5>(src, dst, n); return;
    case 6: ScaleRow<6>(src, dst, n); return;
    case 7: ScaleRow<7>(src, dst, n); return;
    case 8: ScaleRow<8>(src, dst, n); return;
    default:
        for (int i = 0; i < n; ++i) memset(dst + i * s, src[i], static_cast<size_t>(s));
    }
}

void LeaveOnExit() { LeaveScaledMode(); }

void ReleaseBitmaps() {
    for (BITMAP** b : {&g.logical, &g.shown, &g.big}) {
        if (*b) destroy_bitmap(*b);
        *b = nullptr;
    }
}

}  // namespace

int ChooseScale(int desktopW, int desktopH, int w, int h) {
    if (desktopW <= 0 || desktopH <= 0 || w <= 0 || h <= 0) return 1;
    // In 64 bits: the mode's size comes from the preferences file.
    for (int64_t s = kMaxScale; s > 1; --s)
        if (w * s + kFrameRoomX <= desktopW && h * s + kFrameRoomY <= desktopH) return static_cast<int>(s);
    return 1;
}

int ResolveScale(int preference, int desktopW, int desktopH, int w, int h) {
    if (preference >= 1 && preference <= kMaxScale) return preference;
    return ChooseScale(desktopW, desktopH, w, h);
}

int WindowToLogical(int pos, int scale, int size) {
    if (scale < 1) scale = 1;
    // Rounded down also left of and above the window, where a drag can go.
    int logical = pos >= 0 ? pos / scale : -((-pos + scale - 1) / scale);
    return std::clamp(logical, 0, std::max(size - 1, 0));
}

bool FindChangedRect(BITMAP* now, BITMAP* shown, ScreenRect& r) {
    const int w = std::min(now->w, shown->w), h = std::min(now->h, shown->h);
    int x1 = w, x2 = -1, y1 = -1, y2 = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = now->line[y];
        const uint8_t* b = shown->line[y];
        if (memcmp(a, b, static_cast<size_t>(w)) == 0) continue;
        if (y1 < 0) y1 = y;
        y2 = y;
        int left = 0;
        while (left < x1 && a[left] == b[left]) ++left;
        x1 = std::min(x1, left);
        int right = w - 1;
        while (right > x2 && a[right] == b[right]) --right;
        x2 = std::max(x2, right);
    }
    if (y1 < 0) return false;
    r = {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
    return true;
}

void ScaleUp(BITMAP* src, BITMAP* dst, int scale, const ScreenRect& r) {
    const size_t rowBytes = static_cast<size_t>(r.w) * static_cast<size_t>(scale);
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint8_t* first = dst->line[y * scale] + r.x * scale;
        ScaleRowAny(src->line[y] + r.x, first, r.w, scale);
        for (int k = 1; k < scale; ++k) memcpy(dst->line[y * scale + k] + r.x * scale, first, rowBytes);
    }
}

bool SetScaledMode(int w, int h, int scale) {
    LeaveScaledMode();
    if (scale < 1 || scale > kMaxScale) return false;
#ifdef ALLEGRO_WITH_XWINDOWS
    // Mapping the mouse needs the window system's driver.
    if (scale > 1 && (!system_driver || system_driver->id != SYSTEM_XWINDOWS)) return false;
#else
    if (scale > 1) return false;
#endif
    if (w > INT_MAX / scale || h > INT_MAX / scale) return false;
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w * scale, h * scale, 0, 0) != 0) return false;
    if (scale == 1) return true;

    g.logical = create_bitmap_ex(8, w, h);
    g.shown = create_bitmap_ex(8, w, h);
    g.big = create_bitmap_ex(8, w * scale, h * scale);
    if (!g.logical || !g.shown || !g.big) {
        ReleaseBitmaps();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        return false;
    }
    clear_to_color(g.logical, 0);
    g.scale = scale;
    g.w = w;
    g.h = h;
    g.everything = true;
    // The logical screen stands in for the library's screen: everything
    // that draws on `screen` or gui_get_screen() draws into it, and the
    // library hides its mouse pointer around drawing there as it would on
    // the window.
    g.window = screen;
    screen = g.logical;

    // SCREEN_W and SCREEN_H give the logical size, so the library's own
    // dialogs (alerts, the file selector) centre themselves on it.
    g.driverW = gfx_driver->w;
    g.driverH = gfx_driver->h;
    gfx_driver->w = w;
    gfx_driver->h = h;

    g.mouseX = gui_mouse_x;
    g.mouseY = gui_mouse_y;
    g.mouseZ = gui_mouse_z;
    g.mouseB = gui_mouse_b;
    gui_mouse_x = ScaledMouseX;
    gui_mouse_y = ScaledMouseY;
    gui_mouse_z = ScaledMouseZ;
    gui_mouse_b = ScaledMouseB;
#ifdef ALLEGRO_WITH_XWINDOWS
    g.xMouse = _xwin_mouse_interrupt;
    _xwin_mouse_interrupt = ScaledMouseInterrupt;
#endif
    // The library put the mouse in the middle of the window; it belongs in
    // the middle of the logical screen, as at scale 1.
    set_mouse_range(0, 0, w - 1, h - 1);
    position_mouse(w / 2, h / 2);
    // However the run ends, the library shuts its graphics down on its own
    // screen bitmap.
    _add_exit_func(LeaveOnExit, "scaled screen");
    PresentScreen();
    return true;
}

void LeaveScaledMode() {
    if (g.scale <= 1) return;
    _remove_exit_func(LeaveOnExit);
    if (_mouse_screen == g.logical) show_mouse(nullptr);
#ifdef ALLEGRO_WITH_XWINDOWS
    _xwin_mouse_interrupt = g.xMouse;
    g.xMouse = nullptr;
#endif
    gui_mouse_x = g.mouseX;
    gui_mouse_y = g.mouseY;
    gui_mouse_z = g.mouseZ;
    gui_mouse_b = g.mouseB;
    if (gfx_driver) {
        gfx_driver->w = g.driverW;
        gfx_driver->h = g.driverH;
    }
    screen = g.window;
    g.window = nullptr;
    ReleaseBitmaps();
    g.scale = 1;
}

int ScreenScale() { return g.scale; }

void PresentScreen() {
    if (g.scale <= 1 || !g.window) return;
    g.lastPresent = Clock::now();
    ScreenRect r;
    if (g.everything) {
        r = {0, 0, g.w, g.h};
        g.everything = false;
    } else if (!FindChangedRect(g.logical, g.shown, r)) {
        return;
    }
    // The library draws the pointer from its own thread; held still, it
    // cannot change the rows while they are taken.
    const int frozen = freeze_mouse_flag;
    freeze_mouse_flag = TRUE;
    for (int y = r.y; y < r.y + r.h; ++y) memcpy(g.shown->line[y] + r.x, g.logical->line[y] + r.x, static_cast<size_t>(r.w));
    freeze_mouse_flag = frozen;
    ScaleUp(g.shown, g.big, g.scale, r);
    const int s = g.scale;
    blit(g.big, g.window, r.x * s, r.y * s, r.x * s, r.y * s, r.w * s, r.h * s);
}
