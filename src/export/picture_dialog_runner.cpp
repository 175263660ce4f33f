/*
 * Sends picture dialogs through one replaceable function pointer, with do_dialog as the fallback
 * for null.
 */
#include "export/picture_dialogs.h"

namespace {
PictureDialogRunner g_runner = nullptr;
}  // namespace

void SetPictureDialogRunner(PictureDialogRunner runner) { g_runner = runner; }

int RunPictureDialog(DIALOG* dialog, int focus) {
    return g_runner ? g_runner(dialog, focus) : do_dialog(dialog, focus);
}
