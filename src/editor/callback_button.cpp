/*
 * A button whose D_CLOSE is replaced by the result of the callback in dp2.
 */
#include "editor/callback_button.h"

#include "widgets/widgets.h"

int CallbackButton(int msg, DIALOG* d, int c) {
    int result = ButtonProc(msg, d, c);
    if (result != D_CLOSE) return result;
    auto callback = reinterpret_cast<ButtonCallback>(d->dp2);
    return callback ? callback(d) : D_REDRAW;
}
