// "Sav&e C Source": the ROM bytes of the current bank, as the ROM image
// holds them after the bank is stored, written as a C array.
#include "export/bank_files.h"
#include "export/c_source.h"
#include "export/export_paths.h"
#include "export/picture_dialogs.h"
#include "model/editor_state.h"
#include "model/prompts.h"
#include "model/safe_file.h"
#include "rom/bank_switch.h"

int SaveCSource() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot save source!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_REDRAW;
    }
    const int current = EditorState.CurrentBank;
    std::string path = ProposedFileName(RememberedDirectory(kSourceSection, kSourceDirKey),
                                        GameDriver.GameName, current, ".c");
    if (!SelectFile("Enter A filename:", path, "C;CPP")) return D_REDRAW;

    // The bytes as the edited bank leaves them; a bank that cannot be stored
    // has had its error box, and nothing is written.
    if (!SwitchBank(current, current)) {
        RememberDirectory(kSourceSection, kSourceDirKey, path);
        return D_REDRAW;
    }
    if (WriteBankCSource(GameDriver, current, path) != SafeWriteResult::Ok)
        ShowAlert("Sorry, file error:", path.c_str(), "Save aborted", "&Okay", nullptr, 'o', 0);
    RememberDirectory(kSourceSection, kSourceDirKey, path);
    return D_REDRAW;
}
