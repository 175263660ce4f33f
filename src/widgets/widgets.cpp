#include "widgets/widgets.h"

const char* const WidgetKitVersion = "1.0";
const int WidgetKitDate = 20261222;

namespace {

// Entries 1 to 8 in 6-bit VGA levels.
constexpr RGB kScheme[8] = {
    {8, 8, 8, 0},    {32, 32, 32, 0}, {48, 48, 48, 0}, {63, 63, 63, 0},
    {23, 23, 23, 0}, {32, 48, 32, 0}, {55, 55, 55, 0}, {32, 32, 32, 0},
};

}  // namespace

void SetWidgetColors(PALETTE pal) {
    for (int i = 0; i < 8; ++i) {
        RGB c = kScheme[i];
        if (pal)
            pal[kKitText + i] = c;
        else
            set_color(kKitText + i, &c);
    }
}

void InstallWidgetKit() {
    gui_shadow_box_proc = ShadowBoxProc;
    gui_ctext_proc = CenteredTextProc;
    gui_button_proc = ButtonProc;
    gui_edit_proc = EditProc;
    gui_list_proc = ListProc;
    gui_text_list_proc = TextListProc;
    gui_menu_draw_menu = DrawMenuBox;
    gui_menu_draw_menu_item = DrawMenuItem;
    // Allegro's own objects (text boxes, sliders) and the colours alert()
    // and the file selector hand their objects follow the same scheme.
    gui_fg_color = kKitText;
    gui_mg_color = kKitDisabled;
    gui_bg_color = kKitFace;
}
