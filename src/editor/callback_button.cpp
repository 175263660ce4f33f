// Placeholder until the widget kit lands.
#include "editor/callback_button.h"
int CallbackButton(int msg, DIALOG* d, int c) { return d_button_proc(msg, d, c); }
