// Placeholder until the widget kit lands.
#include "widgets/widgets.h"
const char* const WidgetKitVersion = "0.1";
const int WidgetKitDate = 20261222;
void SetWidgetColors(PALETTE) {}
void InstallWidgetKit() {}
int ShadowBoxProc(int msg, DIALOG* d, int c) { return d_shadow_box_proc(msg, d, c); }
int CenteredTextProc(int msg, DIALOG* d, int c) { return d_ctext_proc(msg, d, c); }
int TextProc(int msg, DIALOG* d, int c) { return d_text_proc(msg, d, c); }
int ButtonProc(int msg, DIALOG* d, int c) { return d_button_proc(msg, d, c); }
int CheckProc(int msg, DIALOG* d, int c) { return d_check_proc(msg, d, c); }
int EditProc(int msg, DIALOG* d, int c) { return d_edit_proc(msg, d, c); }
int ListProc(int msg, DIALOG* d, int c) { return d_list_proc(msg, d, c); }
int TextListProc(int msg, DIALOG* d, int c) { return d_text_list_proc(msg, d, c); }
int ProgressBarProc(int, DIALOG*, int) { return D_O_K; }
void DrawProgressBar(BITMAP*, int, int, int, int, int, int) {}
