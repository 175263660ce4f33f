#include "widgets/callback_button.h"

#include "widgets/widgets.h"

int CallbackButton(int msg, DIALOG* d, int c) {
    int result = ButtonProc(msg, d, c);
    if (result != D_CLOSE) return result;
    auto callback = reinterpret_cast<ButtonCallback>(d->dp2);
    result = callback ? callback(d) : D_REDRAW;
    // A click leaves the button drawn pressed; when neither a redraw nor the
    // end of the dialog follows, ask the dialog manager to draw it raised
    // again (object_message turns the request into D_DIRTY).
    if (!(result & (D_CLOSE | D_REDRAW))) result |= D_REDRAWME;
    return result;
}
