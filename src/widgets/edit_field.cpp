// The edit field: a sunken white box holding one line of text with a bar
// cursor while it has the focus. Allegro's edit procedure does the typing
// (dp = the text buffer, d1 = its maximum length, d2 = the cursor); the kit
// draws, and maps clicks to the cursor position it draws.
#include <algorithm>
#include <cstring>
#include <string>

#include "widgets/clipboard.h"
#include "widgets/drawing.h"
#include "widgets/kit_canvas.h"

namespace {

int CharWidth(const char* s, int index) {
    char buf[16];
    int c = ugetat(s, index);
    usetc(buf + usetc(buf, c ? c : ' '), 0);
    return text_length(font, buf);
}

// The part of the text shown: from `first` on, chosen so that the cursor
// and the character under it (a space at the end) fit in `room` pixels.
int FirstShown(const char* s, int cursor, int room) {
    const int len = ustrlen(s);
    int total = cursor == len ? CharWidth(s, len) : 0;  // room for the cursor at the end
    for (int i = 0; i < len; ++i) total += CharWidth(s, i);
    if (total <= room) return 0;
    int first = cursor;
    int used = CharWidth(s, cursor);
    while (first > 0 && used + CharWidth(s, first - 1) <= room) {
        --first;
        used += CharWidth(s, first);
    }
    return first;
}

// Where the field's box and its text go, in screen coordinates. A field at
// least four pixels taller than the font has its frame inside its
// rectangle. A shorter one (a field one text line high, as the file
// selector and the sprites-per-row field have) holds just the text, and its
// two-pixel frame is drawn around the rectangle.
struct Layout {
    int boxX, boxY, boxW, boxH;
    int textX, textY;
    int room;   // pixels for text
    int first;  // first character shown
};

constexpr int kFrame = 2;  // bevel and outline

Layout LayoutOf(const DIALOG* d) {
    const char* s = static_cast<const char*>(d->dp);
    const int th = kit::TextHeight();
    Layout l;
    if (d->h >= th + 2 * kFrame) {
        l.boxX = d->x;
        l.boxY = d->y;
        l.boxW = d->w;
        l.boxH = d->h;
        l.textX = d->x + kFrame + 1;
        l.textY = d->y + (d->h - th) / 2;
        l.room = d->w - 2 * (kFrame + 1);
    } else {
        const int h = std::max(d->h, th);
        l.boxX = d->x - kFrame;
        l.boxY = d->y - kFrame;
        l.boxW = d->w + 2 * kFrame;
        l.boxH = h + 2 * kFrame;
        l.textX = d->x + 1;
        l.textY = d->y + (h - th) / 2;
        l.room = d->w - 2;
    }
    l.room = std::max(1, l.room);
    l.first = FirstShown(s, std::clamp(d->d2, 0, ustrlen(s)), l.room);
    return l;
}

void DrawEdit(DIALOG* d) {
    const Layout l = LayoutOf(d);
    kit::Canvas canvas(l.boxW, l.boxH);
    BITMAP* b = canvas.bmp();
    if (!b) return;
    const char* s = static_cast<const char*>(d->dp);
    const bool disabled = d->flags & D_DISABLED;
    const bool focused = (d->flags & D_GOTFOCUS) && !disabled;
    const int th = kit::TextHeight();

    clear_to_color(b, disabled ? kKitFace : kKitLight);
    DrawBevelBox(b, 0, 0, l.boxW, l.boxH, false);
    if (l.boxW > 2 && l.boxH > 2) rect(b, 1, 1, l.boxW - 2, l.boxH - 2, disabled ? kKitDisabled : kKitText);

    const int len = ustrlen(s);
    const int cursor = std::clamp(d->d2, 0, len);
    const int tx = l.textX - l.boxX, ty = l.textY - l.boxY;
    set_clip_rect(b, kFrame, kFrame, l.boxW - kFrame - 1, l.boxH - kFrame - 1);
    if (focused && (d->flags & kEditAllSelected)) {
        // The whole text selected: on the selection colour.
        const int w = text_length(font, s + uoffset(s, l.first));
        rectfill(b, tx, ty - 1, tx + w - 1, ty + th, kKitSelect);
    }
    textout_ex(b, font, s + uoffset(s, l.first), tx, ty, disabled ? kKitDisabled : kKitText, -1);
    if (focused) {
        int x = tx;
        for (int i = l.first; i < cursor; ++i) x += CharWidth(s, i);
        vline(b, std::max(kFrame, x - 1), ty - 1, ty + th, kKitText);
    }
    set_clip_rect(b, 0, 0, l.boxW - 1, l.boxH - 1);
    canvas.BlitTo(gui_get_screen(), l.boxX, l.boxY);
}

// Puts the cursor before the character nearest the mouse.
void Click(DIALOG* d) {
    const char* s = static_cast<const char*>(d->dp);
    const int len = ustrlen(s);
    const Layout l = LayoutOf(d);
    const int mx = gui_mouse_x();
    int x = l.textX;
    int p = l.first;
    for (; p < len; ++p) {
        int w = CharWidth(s, p);
        if (x + w / 2 > mx) break;
        x += w;
    }
    d->d2 = std::clamp(p, 0, len);
    object_message(d, MSG_DRAW, 0);
}

}  // namespace

// Ctrl+V, known by its character: a modifier read from key_shifts when the
// key is handled may already be let go.
bool IsPasteKey(int c) { return (c >> 8) == KEY_V && (c & 0xff) == 22; }

bool IsSelectAllKey(int c) { return (c >> 8) == KEY_A && (c & 0xff) == 1; }

int PasteIntoEdit(DIALOG* d, const std::string& text) {
    char* s = static_cast<char*>(d->dp);
    if (d->flags & kEditAllSelected) {
        // A paste replaces the whole text selected.
        d->flags &= ~kEditAllSelected;
        s[0] = '\0';
        d->d2 = 0;
    }
    const int len = static_cast<int>(strlen(s));
    const int cursor = std::clamp(d->d2, 0, len);
    const int room = std::max(0, d->d1 - len);
    const int n = std::min(room, static_cast<int>(text.size()));
    if (n > 0) {
        memmove(s + cursor + n, s + cursor, static_cast<size_t>(len - cursor) + 1);
        memcpy(s + cursor, text.data(), static_cast<size_t>(n));
        d->d2 = cursor + n;
        object_message(d, MSG_DRAW, 0);
    }
    return D_USED_CHAR;
}

int EditProc(int msg, DIALOG* d, int c) {
    if (!d->dp) return D_O_K;
    switch (msg) {
    case MSG_CHAR:
        if (IsSelectAllKey(c)) {
            d->flags |= kEditAllSelected;
            d->d2 = ustrlen(static_cast<const char*>(d->dp));
            object_message(d, MSG_DRAW, 0);
            return D_USED_CHAR;
        }
        if (d->flags & kEditAllSelected) {
            d->flags &= ~kEditAllSelected;
            const int scan = c >> 8, ch = c & 0xff;
            // A character, a paste or a deletion replaces the selection; a
            // cursor key only ends it.
            const bool edits = IsPasteKey(c) || scan == KEY_BACKSPACE || scan == KEY_DEL ||
                               (ch >= 32 && scan != KEY_ENTER && scan != KEY_ENTER_PAD && scan != KEY_TAB);
            if (edits) {
                static_cast<char*>(d->dp)[0] = '\0';
                d->d2 = 0;
                if (scan == KEY_BACKSPACE || scan == KEY_DEL) {
                    object_message(d, MSG_DRAW, 0);
                    return D_USED_CHAR;
                }
            } else {
                object_message(d, MSG_DRAW, 0);
            }
        }
        if (IsPasteKey(c)) return PasteIntoEdit(d, FlattenPastedText(ReadClipboardText()));
        return d_edit_proc(msg, d, c);
    case MSG_DRAW:
        DrawEdit(d);
        return D_O_K;
    case MSG_CLICK:
        d->flags &= ~kEditAllSelected;
        Click(d);
        return D_O_K;
    case MSG_LOSTFOCUS:
        d->flags &= ~kEditAllSelected;
        return d_edit_proc(msg, d, c);
    default:
        return d_edit_proc(msg, d, c);
    }
}
