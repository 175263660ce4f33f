// The widget kit drawn on a memory screen, its behaviour through Allegro's
// own procedures, and the program's callback button.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "widgets/callback_button.h"
#include "widgets/widgets.h"
#include "test_support.h"

namespace {

constexpr int kUnder = 250;  // what the screen holds before a widget draws

const char* const kItems[] = {"Alpha", "Alpine", "Amber", "Bravo", "Charlie", "Delta", "Echo",
                              "Foxtrot", "Golf", "Hotel", "India", "Juliet", "Kilo", "Lima",
                              "Mike", "November", "Oscar", "Papa", "Quebec", "Romeo"};
int g_itemCount = 20;

char* ItemGetter(int index, int* size) {
    if (index < 0) {
        *size = g_itemCount;
        return nullptr;
    }
    return const_cast<char*>(kItems[index]);
}

// A scripted mouse for Allegro's click handling.
int g_mouseX = 0, g_mouseY = 0;
std::vector<int> g_buttons;  // successive answers of gui_mouse_b, then 0
int MouseX() { return g_mouseX; }
int MouseY() { return g_mouseY; }
int MouseZ() { return 0; }
int MouseB() {
    if (g_buttons.empty()) return 0;
    int b = g_buttons.front();
    g_buttons.erase(g_buttons.begin());
    return b;
}

DIALOG Object(DIALOG_PROC proc, int x, int y, int w, int h, int flags, const void* dp, int d1 = 0,
              int d2 = 0, void* dp2 = nullptr) {
    DIALOG d{};
    d.proc = proc;
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    d.fg = 1;
    d.bg = 3;
    d.flags = flags;
    d.d1 = d1;
    d.d2 = d2;
    d.dp = const_cast<void*>(dp);
    d.dp2 = dp2;
    return d;
}

// The kit's palette (desktop colours with the scheme in 1 to 8), a memory
// screen and the scripted mouse; Allegro's hooks are put back afterwards.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        PALETTE pal;
        for (int i = 0; i < PAL_SIZE; ++i) pal[i] = desktop_palette[i];
        SetWidgetColors(pal);
        set_palette(pal);
        clear_to_color(screen_.bmp(), kUnder);
        oldX_ = gui_mouse_x;
        oldY_ = gui_mouse_y;
        oldZ_ = gui_mouse_z;
        oldB_ = gui_mouse_b;
        gui_mouse_x = MouseX;
        gui_mouse_y = MouseY;
        gui_mouse_z = MouseZ;
        gui_mouse_b = MouseB;
        g_buttons.clear();
        g_itemCount = 20;
    }
    void TearDown() override {
        gui_mouse_x = oldX_;
        gui_mouse_y = oldY_;
        gui_mouse_z = oldZ_;
        gui_mouse_b = oldB_;
    }
    BITMAP* bmp() const { return screen_.bmp(); }
    // Sends a message as the dialog manager does: an object that marked
    // itself dirty is drawn afterwards.
    int Send(DIALOG& d, int msg, int c = 0) {
        int result = object_message(&d, msg, c);
        if (d.flags & D_DIRTY) {
            d.flags &= ~D_DIRTY;
            object_message(&d, MSG_DRAW, 0);
        }
        return result;
    }
    int At(int x, int y) const { return getpixel(screen_.bmp(), x, y); }
    int Count(int x1, int y1, int x2, int y2, int color) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += At(x, y) == color;
        return n;
    }
    // Every pixel outside (x, y, w, h) still shows what was under it.
    void ExpectOnlyInside(int x, int y, int w, int h, const std::string& what) const {
        for (int py = 0; py < bmp()->h; ++py)
            for (int px = 0; px < bmp()->w; ++px) {
                if (px < x || py < y || px >= x + w || py >= y + h) {
                    ASSERT_EQ(At(px, py), kUnder) << what << " drew outside at " << px << "," << py;
                }
            }
    }
    // The text `s` in the current font with its left edge at (x, y): every
    // ink pixel of the glyphs has colour `color` on the screen, and within
    // the rectangle (x1, y1)-(x2, y2) no other pixel has it.
    void ExpectText(const char* s, int x, int y, int color, int x1, int y1, int x2, int y2,
                    const std::string& what) const {
        BITMAP* mask = create_bitmap_ex(8, bmp()->w, bmp()->h);
        clear_to_color(mask, 0);
        textout_ex(mask, font, s, x, y, 1, -1);
        for (int py = y1; py <= y2; ++py)
            for (int px = x1; px <= x2; ++px)
                ASSERT_EQ(At(px, py) == color, getpixel(mask, px, py) == 1)
                    << what << ": text \"" << s << "\" at " << px << "," << py;
        destroy_bitmap(mask);
    }

    test::MemoryScreen screen_{320, 240};
    int (*oldX_)() = nullptr;
    int (*oldY_)() = nullptr;
    int (*oldZ_)() = nullptr;
    int (*oldB_)() = nullptr;
};

TEST(WidgetColors, SchemeGoesIntoEntriesOneToEight) {
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; ++i) pal[i] = {1, 2, 3, 0};
    SetWidgetColors(pal);
    const int want[8][3] = {{8, 8, 8},    {32, 32, 32}, {48, 48, 48}, {63, 63, 63},
                            {23, 23, 23}, {32, 48, 32}, {55, 55, 55}, {32, 32, 32}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pal[1 + i].r, want[i][0]) << "entry " << 1 + i;
        EXPECT_EQ(pal[1 + i].g, want[i][1]) << "entry " << 1 + i;
        EXPECT_EQ(pal[1 + i].b, want[i][2]) << "entry " << 1 + i;
    }
    EXPECT_EQ(pal[0].r, 1);
    EXPECT_EQ(pal[9].g, 2);

    set_palette(pal);  // and into the current palette when none is given
    set_color(6, &pal[0]);
    SetWidgetColors(nullptr);
    RGB c;
    get_color(6, &c);
    EXPECT_EQ(c.r, 32);
    EXPECT_EQ(c.g, 48);
    EXPECT_EQ(c.b, 32);
}

// alert() and the file selector build their dialogs from these hooks.
TEST(WidgetKitInstall, HooksPointAtTheKit) {
    const auto box = gui_shadow_box_proc, ctext = gui_ctext_proc, button = gui_button_proc,
               edit = gui_edit_proc, list = gui_list_proc, textList = gui_text_list_proc;
    const auto menu = gui_menu_draw_menu;
    const auto item = gui_menu_draw_menu_item;
    const int fg = gui_fg_color, mg = gui_mg_color, bg = gui_bg_color;
    InstallWidgetKit();
    EXPECT_EQ(gui_shadow_box_proc, &ShadowBoxProc);
    EXPECT_EQ(gui_ctext_proc, &CenteredTextProc);
    EXPECT_EQ(gui_button_proc, &ButtonProc);
    EXPECT_EQ(gui_edit_proc, &EditProc);
    EXPECT_EQ(gui_list_proc, &ListProc);
    EXPECT_EQ(gui_text_list_proc, &TextListProc);
    EXPECT_EQ(gui_menu_draw_menu, &DrawMenuBox);
    EXPECT_EQ(gui_menu_draw_menu_item, &DrawMenuItem);
    EXPECT_EQ(gui_fg_color, kKitText);
    EXPECT_EQ(gui_bg_color, kKitFace);
    gui_shadow_box_proc = box;
    gui_ctext_proc = ctext;
    gui_button_proc = button;
    gui_edit_proc = edit;
    gui_list_proc = list;
    gui_text_list_proc = textList;
    gui_menu_draw_menu = menu;
    gui_menu_draw_menu_item = item;
    gui_fg_color = fg;
    gui_mg_color = mg;
    gui_bg_color = bg;
}

// Each widget paints its whole rectangle (one blit) and nothing else.
TEST_F(KitTest, EveryWidgetDrawsExactlyItsRectangle) {
    static char text[32] = "roms";
    struct Case {
        std::string name;
        DIALOG d;
    };
    std::vector<Case> cases = {
        {"shadow box", Object(ShadowBoxProc, 10, 12, 101, 57, 0, nullptr)},
        {"button", Object(ButtonProc, 7, 9, 80, 16, 0, "&OK")},
        {"pressed focused button", Object(ButtonProc, 7, 9, 81, 17, D_SELECTED | D_GOTFOCUS, "&OK")},
        {"check box", Object(CheckProc, 6, 40, 290, 16, D_SELECTED | D_GOTFOCUS, "Use &New Font")},
        {"edit field", Object(EditProc, 10, 100, 285, 16, D_GOTFOCUS, text, 31, 4)},
        {"list", Object(ListProc, 8, 26, 196, 119, D_GOTFOCUS, reinterpret_cast<void*>(ItemGetter), 3, 2)},
        {"text list", Object(TextListProc, 8, 26, 100, 40, 0, reinterpret_cast<void*>(ItemGetter))},
        {"progress bar", Object(ProgressBarProc, 60, 123, 200, 20, 0, nullptr, 3, 7)},
    };
    for (auto& c : cases) {
        clear_to_color(bmp(), kUnder);
        EXPECT_EQ(object_message(&c.d, MSG_DRAW, 0), D_O_K) << c.name;
        ExpectOnlyInside(c.d.x, c.d.y, c.d.w, c.d.h, c.name);
        EXPECT_EQ(Count(c.d.x, c.d.y, c.d.x + c.d.w - 1, c.d.y + c.d.h - 1, kUnder), 0) << c.name;
    }
}

TEST_F(KitTest, ShadowBoxIsARaisedPanel) {
    DIALOG d = Object(ShadowBoxProc, 0, 0, 314, 235, 0, nullptr);
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(0, 0), kKitText);
    EXPECT_EQ(At(313, 234), kKitText);
    EXPECT_EQ(At(1, 1), kKitLight);
    EXPECT_EQ(At(1, 233), kKitLight);
    EXPECT_EQ(At(312, 233), kKitShadow);
    EXPECT_EQ(At(312, 2), kKitShadow);
    EXPECT_EQ(Count(2, 2, 311, 232, kKitFace), 310 * 231);
    EXPECT_EQ(ShadowBoxProc(MSG_CLICK, &d, 0), D_O_K);
}

TEST_F(KitTest, ButtonStates) {
    const int w = 80, h = 16;
    DIALOG d = Object(ButtonProc, 0, 0, w, h, 0, "&OK");

    object_message(&d, MSG_DRAW, 0);  // raised, label centred, O underlined
    EXPECT_EQ(At(0, 0), kKitText);
    EXPECT_EQ(At(1, 0), kKitText);
    EXPECT_EQ(At(1, 1), kKitLight);
    EXPECT_EQ(At(w - 2, h - 2), kKitShadow);
    EXPECT_EQ(At(3, 3), kKitFace);
    ExpectText("OK", 32, 4, kKitText, 2, 2, w - 3, 11, "raised");
    for (int x = 2; x < w - 2; ++x) EXPECT_EQ(At(x, 12), (x >= 32 && x < 40) ? kKitText : kKitFace) << x;

    d.flags = D_SELECTED;  // pressed: sunken, paler, label one pixel lower right
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(1, 1), kKitShadow);
    EXPECT_EQ(At(w - 2, h - 2), kKitLight);
    EXPECT_EQ(At(3, 3), kKitHighlight);
    ExpectText("OK", 33, 5, kKitText, 2, 2, w - 3, 12, "pressed");
    EXPECT_EQ(At(33, 13), kKitText);
    EXPECT_EQ(At(32, 13), kKitHighlight);

    d.flags = D_GOTFOCUS;  // focused: dotted outline
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(0, 0), kKitText);
    EXPECT_EQ(At(1, 0), kKitFace);
    EXPECT_EQ(At(2, 0), kKitText);
    EXPECT_EQ(At(0, 1), kKitFace);
    EXPECT_EQ(At(1, 1), kKitLight);

    d.flags = D_DISABLED | D_GOTFOCUS;  // disabled: etched label, no focus
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(1, 0), kKitText);
    EXPECT_EQ(Count(2, 2, w - 3, h - 3, kKitText), 0);
    EXPECT_GT(Count(2, 2, w - 3, h - 3, kKitDisabled), 10);
    EXPECT_GT(Count(2, 2, w - 3, h - 3, kKitLight), 10);
}

// Presses through Allegro's button procedure: the key shortcut of an exit
// button closes, a click tracked with the mouse inside closes, a click
// released outside does not.
TEST_F(KitTest, ButtonPressesThroughAllegro) {
    DIALOG d = Object(ButtonProc, 20, 30, 80, 16, D_EXIT, "&OK");
    EXPECT_EQ(ButtonProc(MSG_KEY, &d, 0), D_CLOSE);
    EXPECT_EQ(ButtonProc(MSG_WANTFOCUS, &d, 0), D_WANTFOCUS);

    g_mouseX = 30;
    g_mouseY = 35;
    g_buttons = {1};
    EXPECT_EQ(ButtonProc(MSG_CLICK, &d, 0), D_CLOSE);
    EXPECT_FALSE(d.flags & D_SELECTED);

    g_mouseX = 200;
    g_buttons = {1};
    EXPECT_EQ(ButtonProc(MSG_CLICK, &d, 0), D_O_K);
}

TEST_F(KitTest, CheckBoxTogglesAndShowsTheTick) {
    DIALOG d = Object(CheckProc, 6, 40, 290, 16, 0, "Use &Driver Subdirectories");
    object_message(&d, MSG_DRAW, 0);
    // The box: sunken, outlined, white inside and empty.
    EXPECT_EQ(At(6, 43), kKitShadow);
    EXPECT_EQ(At(7, 44), kKitText);
    EXPECT_EQ(Count(8, 45, 13, 50, kKitLight), 36);
    EXPECT_EQ(At(15, 52), kKitLight);
    // The label to its right, with the D underlined.
    EXPECT_GT(Count(21, 44, 230, 51, kKitText), 100);
    const int dX = 21 + gui_strlen("Use ");
    EXPECT_EQ(Count(dX, 52, dX + 7, 52, kKitText), 8);

    // The shortcut key goes to Allegro's button procedure, which toggles the
    // flag and asks the check box to draw itself again.
    EXPECT_EQ(object_message(&d, MSG_KEY, 0), D_O_K);
    EXPECT_TRUE(d.flags & D_SELECTED);
    EXPECT_GT(Count(8, 45, 13, 50, kKitText), 6);
    EXPECT_EQ(Count(8, 45, 13, 50, kKitText) + Count(8, 45, 13, 50, kKitLight), 36);

    object_message(&d, MSG_KEY, 0);
    EXPECT_FALSE(d.flags & D_SELECTED);
    EXPECT_EQ(Count(8, 45, 13, 50, kKitLight), 36);

    d.flags = D_GOTFOCUS;  // a dotted frame around the label
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(19, 42), kKitText);
    EXPECT_EQ(At(20, 42), kKitFace);
    EXPECT_EQ(At(21, 42), kKitText);
}

TEST_F(KitTest, EditFieldShowsTextAndCursor) {
    char text[64] = "roms";
    DIALOG d = Object(EditProc, 10, 100, 285, 16, 0, text, 63);
    EXPECT_EQ(object_message(&d, MSG_START, 0), D_O_K);
    EXPECT_EQ(d.d2, 4);  // Allegro's edit procedure puts the cursor at the end
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(10, 100), kKitShadow);  // sunken frame
    EXPECT_EQ(At(294, 115), kKitLight);
    EXPECT_EQ(At(11, 101), kKitText);
    ExpectText("roms", 13, 104, kKitText, 12, 102, 292, 113, "unfocused");

    d.flags = D_GOTFOCUS;  // a bar cursor before the character under it
    object_message(&d, MSG_DRAW, 0);
    for (int y = 103; y <= 112; ++y) EXPECT_EQ(At(13 + 32 - 1, y), kKitText) << y;

    // Typing goes through Allegro's edit procedure, which redraws through
    // the kit.
    EXPECT_EQ(Send(d, MSG_UCHAR, 'x'), D_USED_CHAR);
    EXPECT_STREQ(text, "romsx");
    EXPECT_EQ(d.d2, 5);
    EXPECT_EQ(Count(13 + 39, 102, 13 + 39, 113, kKitText), 10);
}

TEST_F(KitTest, LongTextScrollsToKeepTheCursorInView) {
    char text[64] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    DIALOG d = Object(EditProc, 0, 0, 100, 16, 0, text, 63, 26);
    object_message(&d, MSG_DRAW, 0);
    // 94 pixels of room: ten letters and the cursor's cell at the end.
    ExpectText("QRSTUVWXYZ", 3, 4, kKitText, 2, 2, 97, 13, "cursor at the end");
    d.d2 = 0;
    object_message(&d, MSG_DRAW, 0);
    ExpectText("ABCDEFGHIJKL", 3, 4, kKitText, 2, 2, 97, 13, "cursor at the start");
}

TEST_F(KitTest, ClickPlacesTheCursorWhereTheKitDrewTheText) {
    char text[64] = "abcdefgh";
    DIALOG d = Object(EditProc, 40, 50, 120, 16, D_GOTFOCUS, text, 63, 8);
    g_mouseX = 40 + 3 + 5 * 8 + 2;  // in the left half of the sixth letter
    g_mouseY = 55;
    EXPECT_EQ(object_message(&d, MSG_CLICK, 0), D_O_K);
    EXPECT_EQ(d.d2, 5);
    g_mouseX = 40 + 3 + 5 * 8 + 6;  // its right half
    object_message(&d, MSG_CLICK, 0);
    EXPECT_EQ(d.d2, 6);
    g_mouseX = 150;  // past the end
    object_message(&d, MSG_CLICK, 0);
    EXPECT_EQ(d.d2, 8);
}

// A field one text line high holds just the text; its frame goes around it.
TEST_F(KitTest, ShortEditFieldFramesItsTextFromOutside) {
    char text[8] = "16";
    DIALOG d = Object(EditProc, 180, 38, 50, 8, 0, text, 4, 2);
    object_message(&d, MSG_DRAW, 0);
    ExpectOnlyInside(178, 36, 54, 12, "short field");
    EXPECT_EQ(At(178, 36), kKitShadow);
    EXPECT_EQ(At(179, 37), kKitText);
    EXPECT_EQ(At(231, 47), kKitLight);
    ExpectText("16", 181, 38, kKitText, 180, 38, 229, 45, "short field");
}

TEST_F(KitTest, ListDrawsRowsFromTheTopRowWithTheSelection) {
    DIALOG d = Object(ListProc, 8, 26, 196, 119, 0, reinterpret_cast<void*>(ItemGetter), 3, 2);
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(8, 26), kKitShadow);  // sunken box
    EXPECT_EQ(At(203, 144), kKitLight);
    // 14 rows of 8 pixels from two pixels inside; the first shows item 2.
    ExpectText("Amber", 12, 28, kKitText, 10, 28, 150, 35, "first row");
    EXPECT_EQ(At(10, 36), kKitSelect);  // item 3 selected, one row lower
    EXPECT_EQ(At(189, 43), kKitSelect);
    ExpectText("Bravo", 12, 36, kKitText, 10, 36, 150, 43, "selected row");
    ExpectText("November", 12, 28 + 13 * 8, kKitText, 10, 132, 150, 139, "last row");
    // 20 items in 14 rows: a scroll bar in the last 13 columns.
    EXPECT_EQ(At(191, 60), kKitShadow);
    EXPECT_GT(Count(192, 28, 201, 142, kKitFace), 50);

    g_itemCount = 5;  // few items: no bar, the rows run to the frame
    d.d1 = 0;
    d.d2 = 0;
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(200, 30), kKitSelect);
    EXPECT_EQ(Count(192, 70, 201, 142, kKitLight), 10 * 73);
}

TEST_F(KitTest, ListKeysAndClicksGoThroughAllegro) {
    DIALOG d = Object(ListProc, 8, 26, 196, 119, D_GOTFOCUS, reinterpret_cast<void*>(ItemGetter), 3, 2);
    object_message(&d, MSG_START, 0);
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(Send(d, MSG_CHAR, KEY_DOWN << 8), D_USED_CHAR);
    EXPECT_EQ(d.d1, 4);
    EXPECT_EQ(At(20, 44 + 7), kKitSelect);  // the redraw moved the highlight
    EXPECT_NE(At(20, 36 + 7), kKitSelect);

    // A click on the sixth visible row selects top row + 5.
    g_mouseX = 40;
    g_mouseY = 26 + 2 + 5 * 8 + 3;
    Send(d, MSG_CLICK);
    EXPECT_EQ(d.d1, 7);
    ExpectText("Foxtrot", 12, 68, kKitText, 10, 68, 150, 75, "clicked row");
    EXPECT_EQ(At(150, 70), kKitSelect);

    // End scrolls the last item into view.
    Send(d, MSG_CHAR, KEY_END << 8);
    EXPECT_EQ(d.d1, 19);
    EXPECT_EQ(d.d2, 6);
    ExpectText("Romeo", 12, 28 + 13 * 8, kKitText, 10, 132, 150, 139, "after End");
}

TEST_F(KitTest, TextListFindsTypedItems) {
    DIALOG d = Object(TextListProc, 8, 26, 196, 119, D_GOTFOCUS, reinterpret_cast<void*>(ItemGetter));
    object_message(&d, MSG_START, 0);
    Send(d, MSG_UCHAR, 'e');  // typed letters arrive as MSG_UCHAR
    EXPECT_EQ(d.d1, 6);
    ExpectText("Echo", 12, 28 + 6 * 8, kKitText, 10, 76, 150, 83, "typed e");
    EXPECT_EQ(At(150, 78), kKitSelect);
}

TEST_F(KitTest, LabelsLeftAndCentred) {
    DIALOG left = Object(TextProc, 10, 90, 1, 1, 0, "Rom Paths:");
    object_message(&left, MSG_DRAW, 0);
    ExpectText("Rom Paths:", 10, 90, kKitText, 0, 80, 150, 110, "left label");
    ExpectOnlyInside(10, 90, gui_strlen("Rom Paths:"), 8, "left label");

    clear_to_color(bmp(), kUnder);
    DIALOG title = Object(CenteredTextProc, 160, 7, 1, 1, 0, "Select a Driver...");
    object_message(&title, MSG_DRAW, 0);
    const int len = gui_strlen("Select a Driver...");
    ExpectText("Select a Driver...", 160 - len / 2, 7, kKitText, 0, 0, 319, 20, "title");
    ExpectOnlyInside(160 - len / 2, 7, len, 8, "title");

    // Allegro's alert centres its lines on the middle of the object's width.
    clear_to_color(bmp(), kUnder);
    DIALOG line = Object(CenteredTextProc, 80, 96, 160, 8, 0, "Sorry.");
    line.bg = -1;  // and leaves the background showing through
    object_message(&line, MSG_DRAW, 0);
    const int lineLen = gui_strlen("Sorry.");
    ExpectText("Sorry.", 160 - lineLen / 2, 96, kKitText, 0, 90, 319, 110, "alert line");
    EXPECT_EQ(At(81, 97), kUnder);
    EXPECT_EQ(At(160 - lineLen / 2, 96 + 7), kUnder);
}

TEST_F(KitTest, ProgressBarFillsInProportion) {
    struct Case {
        int done, total;
        int filled;  // of the 200 inner columns
        const char* text;
    };
    const Case cases[] = {
        {0, 10, 0, "0%"},     {5, 10, 100, "50%"}, {10, 10, 200, "100%"}, {1, 3, 66, "33%"},
        {0, 0, 0, "0%"},      {7, 0, 0, "0%"},     {15, 10, 200, "100%"}, {-4, 10, 0, "0%"},
        {2000000000, 2000000000, 200, "100%"},     {1000000000, 2000000000, 100, "50%"},
    };
    const int x = 60, y = 123, w = 202, h = 20;
    for (const Case& c : cases) {
        clear_to_color(bmp(), kUnder);
        DrawProgressBar(bmp(), x, y, w, h, c.done, c.total);
        const std::string what = std::to_string(c.done) + " of " + std::to_string(c.total);
        ExpectOnlyInside(x, y, w, h, what);
        EXPECT_EQ(At(x, y), kKitShadow) << what;
        EXPECT_EQ(At(x + w - 1, y + h - 1), kKitLight) << what;
        for (int i = 0; i < 200; ++i)  // the top inner row shows the fill
            ASSERT_EQ(At(x + 1 + i, y + 1), i < c.filled ? kKitSelect : kKitHighlight) << what << " column " << i;
        const int len = text_length(font, c.text);
        ExpectText(c.text, x + w / 2 - len / 2, y + 6, kKitText, x + 1, y + 1, x + w - 2, y + h - 2, what);
    }
}

TEST_F(KitTest, ProgressBarObjectUsesItsDataIntegers) {
    DIALOG d = Object(ProgressBarProc, 10, 10, 102, 12, 0, nullptr, 1, 4);
    object_message(&d, MSG_DRAW, 0);
    EXPECT_EQ(At(11 + 24, 11), kKitSelect);
    EXPECT_EQ(At(11 + 25, 11), kKitHighlight);
    ExpectText("25%", 10 + 51 - text_length(font, "25%") / 2, 12, kKitText, 11, 11, 110, 20, "object");
}

TEST_F(KitTest, MenuBarAndItems) {
    static MENU items[] = {
        {const_cast<char*>("&Open\tF3"), nullptr, nullptr, 0, nullptr},
        {const_cast<char*>(""), nullptr, nullptr, 0, nullptr},
        {const_cast<char*>("&Quit"), nullptr, nullptr, D_DISABLED, nullptr},
        {nullptr, nullptr, nullptr, 0, nullptr},
    };
    static MENU bar[] = {
        {const_cast<char*>("&File"), nullptr, items, 0, nullptr},
        {nullptr, nullptr, nullptr, 0, nullptr},
    };
    const auto oldMenu = gui_menu_draw_menu;
    const auto oldItem = gui_menu_draw_menu_item;
    gui_menu_draw_menu = DrawMenuBox;
    gui_menu_draw_menu_item = DrawMenuItem;
    DIALOG d = Object(d_menu_proc, 0, 0, 0, 0, 0, bar);
    object_message(&d, MSG_START, 0);
    object_message(&d, MSG_DRAW, 0);
    gui_menu_draw_menu = oldMenu;
    gui_menu_draw_menu_item = oldItem;
    ExpectText("File", 9, 3, kKitText, 2, 2, 40, 10, "bar item");
    EXPECT_EQ(Count(9, 11, 16, 11, kKitText), 8);  // F underlined
    EXPECT_EQ(At(0, 0), kKitText);
    EXPECT_EQ(At(1, 1), kKitLight);
    EXPECT_EQ(At(30, 1), kKitLight);
    object_message(&d, MSG_END, 0);

    // A highlighted item, a separator, a disabled item, drawn alone.
    clear_to_color(bmp(), kUnder);
    DrawMenuItem(&items[0], 50, 50, 100, 12, 0, 1);
    ExpectOnlyInside(50, 50, 100, 12, "item");
    EXPECT_EQ(At(51, 51), kKitSelect);
    ExpectText("Open", 58, 52, kKitText, 52, 51, 100, 59, "highlighted item");
    ExpectText("F3", 150 - 10 - 16, 52, kKitText, 120, 51, 147, 59, "shortcut");
    DrawMenuItem(&items[1], 50, 70, 100, 12, 0, 0);
    EXPECT_EQ(Count(52, 75, 147, 75, kKitShadow), 96);
    EXPECT_EQ(Count(52, 76, 147, 76, kKitLight), 96);
    DrawMenuItem(&items[2], 50, 90, 100, 12, 0, 1);
    EXPECT_EQ(Count(50, 90, 149, 101, kKitSelect), 0);  // disabled: not highlighted
    EXPECT_EQ(Count(50, 90, 149, 101, kKitText), 0);
    EXPECT_GT(Count(50, 90, 149, 101, kKitDisabled), 20);
}

int g_calls = 0;
DIALOG* g_calledWith = nullptr;
int CloseCallback(DIALOG* d) {
    ++g_calls;
    g_calledWith = d;
    return D_CLOSE;
}
int StayCallback(DIALOG* d) {
    ++g_calls;
    g_calledWith = d;
    return D_REDRAW;
}

TEST_F(KitTest, CallbackButtonReturnsTheCallbacksResult) {
    g_calls = 0;
    DIALOG d = Object(CallbackButton, 220, 107, 80, 16, D_EXIT, "OK", 0, 0,
                      ButtonCallbackData(CloseCallback));
    EXPECT_EQ(CallbackButton(MSG_KEY, &d, 0), D_CLOSE);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_calledWith, &d);

    d.dp2 = ButtonCallbackData(StayCallback);
    g_mouseX = 230;
    g_mouseY = 110;
    g_buttons = {1, 1};
    EXPECT_EQ(CallbackButton(MSG_CLICK, &d, 0), D_REDRAW);
    EXPECT_EQ(g_calls, 2);
}

int NothingCallback(DIALOG* d) {
    ++g_calls;
    g_calledWith = d;
    return D_O_K;
}

// ">>" on the last bank changes nothing and returns D_O_K: the button must
// not stay drawn pressed after the click.
TEST_F(KitTest, CallbackButtonIsRaisedAgainWhenNothingIsRedrawn) {
    g_calls = 0;
    DIALOG d = Object(CallbackButton, 290, 125, 30, 15, D_EXIT, ">>", 0, 0,
                      ButtonCallbackData(NothingCallback));
    Send(d, MSG_DRAW);
    g_mouseX = 300;
    g_mouseY = 130;
    g_buttons = {1, 1};  // held over the button for two polls, then released
    EXPECT_EQ(Send(d, MSG_CLICK), D_O_K);
    EXPECT_EQ(g_calls, 1);
    EXPECT_FALSE(d.flags & D_SELECTED);
    EXPECT_EQ(At(291, 126), kKitLight) << "raised bevel";
    EXPECT_EQ(At(318, 138), kKitShadow);
    EXPECT_EQ(At(295, 130), kKitFace);

    d.dp2 = ButtonCallbackData(StayCallback);  // a redraw follows anyway
    g_buttons = {1, 1};
    EXPECT_EQ(CallbackButton(MSG_CLICK, &d, 0), D_REDRAW);
}

TEST_F(KitTest, CallbackButtonWithoutCallbackRedrawsAndStaysOpen) {
    DIALOG d = Object(CallbackButton, 10, 140, 100, 16, D_EXIT, "320x240");
    const int result = CallbackButton(MSG_KEY, &d, 0);
    EXPECT_EQ(result, D_REDRAW);
    EXPECT_FALSE(result & D_CLOSE);
}

TEST_F(KitTest, CallbackButtonPassesOtherResultsUnchanged) {
    g_calls = 0;
    DIALOG d = Object(CallbackButton, 10, 10, 80, 16, D_EXIT, "&Grab", 0, 0,
                      ButtonCallbackData(CloseCallback));
    EXPECT_EQ(CallbackButton(MSG_WANTFOCUS, &d, 0), D_WANTFOCUS);
    EXPECT_EQ(CallbackButton(MSG_DRAW, &d, 0), D_O_K);
    EXPECT_EQ(At(11, 11), kKitLight);  // drawn as a kit button
    g_mouseX = 200;                    // released outside: no press
    g_buttons = {1};
    EXPECT_EQ(CallbackButton(MSG_CLICK, &d, 0), D_O_K);
    EXPECT_EQ(g_calls, 0);
}

// The dialogs of the program drawn with the kit, for a person to look at.
TEST_F(KitTest, GalleryForInspection) {
    clear_to_color(bmp(), 0);
    static char romPath[64] = "roms;/home/user/arcade/roms";
    static char spritesWide[8] = "16";
    std::vector<DIALOG> objects = {
        Object(ShadowBoxProc, 3, 2, 314, 235, 0, nullptr),
        Object(CenteredTextProc, 160, 9, 1, 1, 0, "Duzuva User Preferences"),
        Object(CheckProc, 9, 26, 150, 16, D_SELECTED, "Use &Driver Subdirectories"),
        Object(CheckProc, 9, 40, 150, 16, D_GOTFOCUS, "Use &New Font"),
        Object(CheckProc, 9, 54, 150, 16, D_SELECTED | D_DISABLED, "&Troll Magic"),
        Object(TextProc, 13, 76, 1, 1, 0, "Rom Paths:"),
        Object(EditProc, 13, 86, 150, 16, D_GOTFOCUS, romPath, 63, 10),
        Object(TextProc, 13, 110, 1, 1, 0, "Wide:"),
        Object(EditProc, 63, 110, 50, 8, 0, spritesWide, 4, 2),
        Object(ButtonProc, 13, 130, 70, 16, 0, "&Close"),
        Object(ButtonProc, 88, 130, 70, 16, D_SELECTED, "&Pressed"),
        Object(ButtonProc, 13, 150, 70, 16, D_GOTFOCUS, "&Focus"),
        Object(ButtonProc, 88, 150, 70, 16, D_DISABLED, "&Disabled"),
        Object(ListProc, 170, 26, 140, 119, D_GOTFOCUS, reinterpret_cast<void*>(ItemGetter), 3, 2),
        Object(TextListProc, 170, 150, 140, 36, 0, reinterpret_cast<void*>(ItemGetter)),
        Object(ProgressBarProc, 13, 175, 145, 20, 0, nullptr, 50, 100),
        Object(ProgressBarProc, 13, 200, 145, 20, 0, nullptr, 1, 3),
    };
    for (auto& d : objects) object_message(&d, MSG_DRAW, 0);
    DrawProgressBar(bmp(), 170, 200, 140, 20, 100, 100);
    test::SaveForInspection(bmp(), "widgets");
    EXPECT_EQ(At(3, 2), kKitText);
}

}  // namespace
