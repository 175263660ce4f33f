// The "Arrange" dialog and the commands that open it.
#include "editor/arrange_dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "drivers/driver_arrangements.h"
#include "editor/arrangement_editor.h"
#include "editor/main_screen.h"
#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "model/prompts.h"
#include "rom/layout_notation.h"
#include "widgets/callback_button.h"
#include "widgets/drawing.h"
#include "widgets/idle.h"
#include "widgets/kit_canvas.h"
#include "widgets/widgets.h"

namespace {

constexpr size_t kNumberSize = 24;
// A side has at most 512 codes; with six digits and a blank each they take 512 * 7 = 3584
// characters.
constexpr size_t kCodesSize = 4096;
// The dialog's width inside its margins.
constexpr int kMessageWidth = 308;

// The last arrangement the dialog gave, offered again for its bank.
Arrangement g_last;
// g_last means something only while this is true; ArrangeCommand also compares the game and the
// bank before offering it.
bool g_haveLast = false;
std::string g_lastGame;  // the driver file of the game it was made on

// The edit fields work directly on these arrays, so the object must stay where it is while the
// dialog runs.
struct Buffers {
    char name[kMaxArrangementName + 1] = "";
    char base[kNumberSize] = "", columns[kNumberSize] = "", rows[kNumberSize] = "";
    char colcodes[kCodesSize] = "", rowcodes[kCodesSize] = "";
};

// Lives on the stack of RunArrangeDialog and is reached by the dialog procedures through g_state.
// `result` is good only while `valid` is true: a failed parse leaves the previous arrangement in
// it.
struct DialogState {
    Buffers buf;
    int bank = 0;
    std::vector<StoredArrangement> saved;
    std::vector<std::string> savedText;
    int preset = -1;  // the preset that wrote the code fields, -1 once they are typed into
    std::string written;     // the code fields as the preset wrote them
    std::string shownSize;   // columns and rows the codes were written for
    std::string shownFields; // every field as the preview last showed it
    Arrangement result;
    bool valid = false;
    std::string message;
};
// Null except while the dialog runs; the procedures that use it test it first.
DialogState* g_state = nullptr;

// Indexes into g_dialog. kObjects is the place of the end entry, hence the + 1 in the array's
// size.
enum Object { kFrame, kTitle, kNameLabel, kName, kBaseLabel, kBase, kColumnsLabel, kColumns, kRowsLabel, kRows,
              kColLabel, kColCodes, kRowLabel, kRowCodes, kPresetLabel, kPresets, kSavedLabel, kSaved, kPreview,
              kEdit, kCancel, kYield, kObjects };
DIALOG g_dialog[kObjects + 1];

// Allegro's DIALOG and list callbacks take non-const pointers.
char* Text(const char* text) { return const_cast<char*>(text); }

// strncpy writes no terminator when the text fills the space, so the last byte is set separately.
// Text of `size` characters or more is cut to size - 1.
void Copy(char* to, size_t size, const std::string& from) {
    std::strncpy(to, from.c_str(), size - 1);
    to[size - 1] = '\0';
}

ArrangeFields FieldsOfBuffers(const Buffers& b) {
    return {b.name, b.base, b.columns, b.rows, b.colcodes, b.rowcodes};
}

void SetBuffers(Buffers& b, const ArrangeFields& f) {
    Copy(b.name, sizeof b.name, f.name);
    Copy(b.base, sizeof b.base, f.base);
    Copy(b.columns, sizeof b.columns, f.columns);
    Copy(b.rows, sizeof b.rows, f.rows);
    Copy(b.colcodes, sizeof b.colcodes, f.colcodes);
    Copy(b.rowcodes, sizeof b.rowcodes, f.rowcodes);
}

// Takes exactly one number within low and high. Empty text, a second number or one out of range
// gives false and leaves `out` alone.
bool ReadWhole(const std::string& text, int64_t low, int64_t high, int32_t& out) {
    std::vector<int32_t> v;
    if (!ReadNumberList(text, 1, v) || v.size() != 1 || v[0] < low || v[0] > high) return false;
    out = v[0];
    return true;
}

// Writes one blank between codes and none at the ends, so an empty list gives an empty field.
std::string CodesText(const std::vector<int32_t>& codes) {
    std::string out;
    for (size_t i = 0; i < codes.size(); ++i) out += (i ? " " : "") + std::to_string(codes[i]);
    return out;
}

// Allegro's list protocol: a negative index asks for the number of rows through `size`, any other
// for the text of that row.
char* PresetText(int index, int* size) {
    if (index < 0) {
        *size = kArrangePresetCount;
        return nullptr;
    }
    return Text(ArrangePresetName(static_cast<ArrangePreset>(index)));
}

// The same protocol as PresetText. The pointer returned leads into savedText, which must not
// change while the list is on screen.
char* SavedText(int index, int* size) {
    if (!g_state) {
        if (index < 0) *size = 0;
        return nullptr;
    }
    if (index < 0) {
        *size = static_cast<int>(g_state->savedText.size());
        return nullptr;
    }
    return Text(g_state->savedText[static_cast<size_t>(index)].c_str());
}

void RedrawAll() {
    kit::HiddenMouse hidden;
    for (int i : {kName, kBase, kColumns, kRows, kColCodes, kRowCodes, kPreview}) object_message(&g_dialog[i], MSG_DRAW, 0);
}

// The chosen preset writes the code fields for the columns and rows typed.
void ApplyPreset(DialogState& s, int preset) {
    Arrangement a;
    int32_t columns = 0, rows = 0;
    // Without a readable size there is nothing to write codes for; the fields and the current
    // preset stay as they are.
    if (!ReadWhole(s.buf.columns, 1, kMaxArrangementSide, columns) || !ReadWhole(s.buf.rows, 1, kMaxArrangementSide, rows))
        return;
    a.columns = columns;
    a.rows = rows;
    ApplyArrangePreset(static_cast<ArrangePreset>(preset), a);
    Copy(s.buf.colcodes, sizeof s.buf.colcodes, CodesText(a.colcodes));
    Copy(s.buf.rowcodes, sizeof s.buf.rowcodes, CodesText(a.rowcodes));
    s.preset = preset;
    // PreviewProc compares the code fields with this copy to notice typing. It is taken from the
    // buffers after copying, so a text that was cut still compares equal.
    s.written = std::string(s.buf.colcodes) + "|" + s.buf.rowcodes;
    s.shownSize = std::string(s.buf.columns) + "x" + s.buf.rows;
}

// Also takes over the bank, which no field shows. Rows with a problem are listed but cannot be
// chosen. Clearing `preset` keeps a later change of columns or rows from overwriting the stored
// codes.
void Reopen(DialogState& s, int index) {
    if (index < 0 || static_cast<size_t>(index) >= s.saved.size()) return;
    const StoredArrangement& stored = s.saved[static_cast<size_t>(index)];
    if (!stored.problem.empty()) return;
    SetBuffers(s.buf, FieldsOf(stored.arrangement));
    s.bank = stored.arrangement.bank;
    s.preset = -1;
}

// A list whose row, once clicked or reached by a key, is taken at once.
template <void (*Chosen)(DialogState&, int)>
int ChoosingListProc(int msg, DIALOG* d, int c) {
    // d1 is the selected row of an Allegro list. A click takes the row even if it was selected
    // already, so a preset can be applied again; a key takes it only when the selection moved.
    const int before = d->d1;
    const int result = ListProc(msg, d, c);
    if (g_state && (msg == MSG_CLICK || (msg == MSG_CHAR && d->d1 != before))) {
        Chosen(*g_state, d->d1);
        // The fields show the new text at once; the preview is drawn from the former result until
        // the next idle message parses them.
        RedrawAll();
    }
    return result;
}

// Draws on canvases off screen and copies them over whole, so no half-drawn preview is seen.
void DrawPreview(DIALOG* d, DialogState& s) {
    kit::Canvas canvas(d->w, d->h);
    BITMAP* bmp = canvas.bmp();
    if (!bmp) return;
    clear_to_color(bmp, kKitFace);
    const int boxH = d->h - 12;
    rectfill(bmp, 0, 0, d->w - 1, boxH - 1, kKitDark);
    ArrangementEdit edit;
    std::string why;
    // A picture is made only for the bank on show. For an arrangement of another bank the message
    // names that bank, counted from 1.
    if (s.valid && s.result.bank == EditorState.CurrentBank && OpenArrangementEdit(edit, s.result, why)) {
        BitmapPtr shown(create_bitmap_ex(8, d->w - 4, boxH - 4));
        const int pw = edit.picture->w, ph = edit.picture->h;
        if (shown && pw <= shown->w && ph <= shown->h) {
            edit.zoom = FitZoom(pw, ph, shown->w - 4, shown->h - 4);
            // The view has a rim of 2 pixels on each side that the blit leaves out: a 32 x 32
            // picture at zoom 2 needs a 68 x 68 view, of which 64 x 64 is copied.
            BitmapPtr view(create_bitmap_ex(8, pw * edit.zoom + 4, ph * edit.zoom + 4));
            if (view) {
                DrawArrangementView(view.get(), edit);
                blit(view.get(), bmp, 2, 2, 2, 2, view->w - 4, view->h - 4);
            }
        } else if (shown) {
            // Larger than the box: shrunk to fit, its shape kept.
            const double k = std::min(double(shown->w) / pw, double(shown->h) / ph);
            // A 400 x 100 picture has the ratios 200 / 400 = 0.5 and 72 / 100 = 0.72; the smaller
            // one gives 200 x 50, which fits both ways. The max keeps a very thin picture from
            // rounding to no pixels.
            stretch_blit(edit.picture.get(), bmp, 0, 0, pw, ph, 2, 2, std::max(1, int(pw * k)), std::max(1, int(ph * k)));
        }
        s.message = std::to_string(pw) + " x " + std::to_string(ph) + " pixels";
    } else if (s.valid) {
        s.message = "In bank " + std::to_string(s.result.bank + 1) + ": shown when edited";
    }
    // Without a valid result the message still holds the reason ArrangementFromFields gave, and
    // the line below shows that.
    DrawBevelBox(bmp, 0, 0, d->w, boxH, false);
    canvas.BlitTo(gui_get_screen(), d->x, d->y);
    // The line under the box runs on below the buttons, so a message
    // wider than the box is read whole.
    kit::Canvas line(kMessageWidth, d->h - boxH);
    if (!line.bmp()) return;
    clear_to_color(line.bmp(), kKitFace);
    textout_ex(line.bmp(), font, s.message.c_str(), 0, 3, kKitText, -1);
    line.BlitTo(gui_get_screen(), d->x, d->y + boxH);
}

// Rests on idle messages, and shows the result again whenever a field changed.
int PreviewProc(int msg, DIALOG* d, int c) {
    if (!g_state) return D_O_K;
    DialogState& s = *g_state;
    if (msg == MSG_DRAW) {
        DrawPreview(d, s);
        return D_O_K;
    }
    if (msg != MSG_IDLE) return YieldProc(msg, d, c);
    bool rewritten = false;
    // Columns or rows changed under a preset: its codes follow them.
    const std::string size = std::string(s.buf.columns) + "x" + s.buf.rows;
    // Checked before the size, so codes typed by hand are not overwritten when columns or rows
    // change in the same round.
    if (s.preset >= 0 && std::string(s.buf.colcodes) + "|" + s.buf.rowcodes != s.written) s.preset = -1;
    // While the new size cannot be read, ApplyPreset leaves shownSize alone, so this is tried
    // again on each idle message until it can.
    if (s.preset >= 0 && size != s.shownSize) {
        ApplyPreset(s, s.preset);
        rewritten = true;
    }
    const ArrangeFields f = FieldsOfBuffers(s.buf);
    // The bank takes part because Reopen can change it while all six texts stay the same.
    const std::string all = f.name + "|" + f.base + "|" + f.columns + "|" + f.rows + "|" + f.colcodes + "|" + f.rowcodes +
                            "|" + std::to_string(s.bank);
    // Idle messages come all the time; parsing and drawing are done only after a change.
    if (all == s.shownFields) return YieldProc(msg, d, c);
    s.shownFields = all;
    s.valid = ArrangementFromFields(f, s.bank, s.result, s.message);
    // A preset that rewrote the codes changed the edit fields too, so they need drawing along with
    // the preview.
    if (rewritten) {
        RedrawAll();
    } else {
        kit::HiddenMouse hidden;
        DrawPreview(d, s);
    }
    return D_O_K;
}

// Parses again instead of relying on the last idle message, as a field may have changed since. An
// arrangement that fails keeps the dialog open after the alert.
int EditPressed(DIALOG*) {
    if (!g_state) return D_CLOSE;
    g_state->valid = ArrangementFromFields(FieldsOfBuffers(g_state->buf), g_state->bank, g_state->result,
                                           g_state->message);
    if (!g_state->valid) {
        ShowAlert("This arrangement cannot be edited:", g_state->message.c_str(), "", "&Okay", nullptr, 'o', 0);
        return D_REDRAW;
    }
    return D_CLOSE;
}

DIALOG Label(int x, int y, const char* text) {
    return DIALOG{TextProc, x, y, 0, 8, kKitText, kKitFace, 0, 0, 0, 0, Text(text), nullptr, nullptr};
}

// For an Allegro edit object d1 is the greatest number of characters without the terminator, hence
// size - 1.
DIALOG Field(int x, int y, int w, char* buffer, size_t size) {
    return DIALOG{EditProc, x, y, w, 10, kKitText, kKitFace, 0, 0, static_cast<int>(size) - 1, 0, buffer, nullptr,
                  nullptr};
}

// Fills the whole array on each run: the fields must point into the buffers of the current state,
// and centre_dialog has shifted the coordinates of the run before.
void BuildDialog(DialogState& s) {
    Buffers& b = s.buf;
    g_dialog[kFrame] = DIALOG{ShadowBoxProc, 0, 0, 320, 240, kKitText, kKitFace, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    g_dialog[kTitle] = DIALOG{CenteredTextProc, 160, 5, 0, 8, kKitText, kKitFace, 0, 0, 0, 0, Text("Arrange"), nullptr, nullptr};
    g_dialog[kNameLabel] = Label(6, 19, "Name");
    g_dialog[kName] = Field(80, 18, 234, b.name, sizeof b.name);
    g_dialog[kBaseLabel] = Label(6, 33, "Base");
    g_dialog[kBase] = Field(80, 32, 56, b.base, sizeof b.base);
    g_dialog[kColumnsLabel] = Label(144, 33, "Cols");
    g_dialog[kColumns] = Field(182, 32, 40, b.columns, sizeof b.columns);
    g_dialog[kRowsLabel] = Label(230, 33, "Rows");
    g_dialog[kRows] = Field(268, 32, 46, b.rows, sizeof b.rows);
    g_dialog[kColLabel] = Label(6, 47, "Col codes");
    g_dialog[kColCodes] = Field(80, 46, 234, b.colcodes, sizeof b.colcodes);
    g_dialog[kRowLabel] = Label(6, 61, "Row codes");
    g_dialog[kRowCodes] = Field(80, 60, 234, b.rowcodes, sizeof b.rowcodes);
    g_dialog[kPresetLabel] = Label(6, 76, "Presets");
    g_dialog[kPresets] = DIALOG{ChoosingListProc<ApplyPreset>, 6, 86, 150, 54, kKitText, kKitFace, 0, 0, 0, 0,
                                reinterpret_cast<void*>(PresetText), nullptr, nullptr};
    g_dialog[kSavedLabel] = Label(164, 76, "Kept in the driver");
    g_dialog[kSaved] = DIALOG{ChoosingListProc<Reopen>, 164, 86, 150, 54, kKitText, kKitFace, 0, 0, 0, 0,
                              reinterpret_cast<void*>(SavedText), nullptr, nullptr};
    g_dialog[kPreview] = DIALOG{PreviewProc, 6, 146, 204, 88, kKitText, kKitFace, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    g_dialog[kEdit] = DIALOG{CallbackButton, 218, 176, 96, 16, kKitText, kKitFace, 'e', D_EXIT, 0, 0, Text("&Edit"),
                             ButtonCallbackData(EditPressed), nullptr};
    g_dialog[kCancel] = DIALOG{ButtonProc, 218, 198, 96, 16, kKitText, kKitFace, 'c', D_EXIT, 0, 0, Text("&Cancel"),
                               nullptr, nullptr};
    g_dialog[kYield] = YieldObject();
    // An entry with a null procedure ends an Allegro dialog.
    g_dialog[kObjects] = DIALOG{};
}

}  // namespace

ArrangeFields FieldsOf(const Arrangement& a) {
    return {a.name, std::to_string(a.base), std::to_string(a.columns), std::to_string(a.rows), CodesText(a.colcodes),
            CodesText(a.rowcodes)};
}

// Builds a local arrangement and assigns it last, so `out` is unchanged on failure. The checks
// return at the first problem, which `why` names; on success `why` is cleared.
bool ArrangementFromFields(const ArrangeFields& f, int bank, Arrangement& out, std::string& why) {
    Arrangement a;
    a.bank = bank;
    SetArrangementName(a, f.name);
    if (!ReadWhole(f.base, INT32_MIN, INT32_MAX, a.base)) return why = "Base: one sprite number", false;
    int32_t columns = 0, rows = 0;
    if (!ReadWhole(f.columns, 1, kMaxArrangementSide, columns)) return why = "Columns must be 1 to 512", false;
    if (!ReadWhole(f.rows, 1, kMaxArrangementSide, rows)) return why = "Rows must be 1 to 512", false;
    a.columns = columns;
    a.rows = rows;
    if (!ReadNumberList(f.colcodes, kMaxArrangementSide, a.colcodes)) return why = "Column codes cannot be read", false;
    if (!ReadNumberList(f.rowcodes, kMaxArrangementSide, a.rowcodes)) return why = "Row codes cannot be read", false;
    // An empty code field asks for the default codes and is no error. They must be filled in
    // before ArrangementFits looks at the whole.
    if (a.colcodes.empty()) a.colcodes = DefaultColumnCodes(columns);
    if (a.rowcodes.empty()) a.rowcodes = DefaultRowCodes(rows, columns);
    if (const GfxBank* b = BankRecord(bank)) {
        if (!ArrangementFits(a, *b, why)) return false;
    } else {
        return why = "No such bank", false;
    }
    out = a;
    why.clear();
    return true;
}

int RunArrangeDialog(const Arrangement& start) {
    DialogState state;
    state.bank = start.bank;
    SetBuffers(state.buf, FieldsOf(start));
    state.saved = ReadArrangements(GameDriver.DriverPath, GameDriver.GfxDecodes);
    // Row i of the list is saved[i]; Reopen relies on both vectors having the same order, so
    // unusable entries get a row as well.
    for (const StoredArrangement& s : state.saved)
        state.savedText.push_back(std::to_string(s.number) + " " + s.arrangement.name +
                                  (s.problem.empty() ? "" : " (unusable)"));
    // Must be set before the dialog runs, and is cleared before `state` goes out of scope.
    g_state = &state;
    BuildDialog(state);
    centre_dialog(g_dialog);
    set_dialog_color(g_dialog, kKitText, kKitFace);
    const int closed = RunArrangementDialog(g_dialog, kName);
    g_state = nullptr;
    // Any other way out leaves the remembered arrangement as it was.
    if (closed != kEdit || !state.valid) return D_REDRAW;
    // Kept before the change of bank, so it is still remembered when GoToBank fails.
    g_last = state.result;
    g_haveLast = true;
    g_lastGame = GameDriver.DriverPath;
    // An arrangement reopened from the driver may belong to another bank; the editor opens only
    // once that bank is current.
    if (state.result.bank != EditorState.CurrentBank && !GoToBank(state.result.bank)) return D_REDRAW;
    RunArrangementEditor(state.result);
    return D_REDRAW;
}

int ArrangeCommand() {
    const GfxBank* bank = EditorState.ViewBank;
    if (!GameDriver.GameLoaded || !bank) {
        ShowAlert("Cannot arrange sprites!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_REDRAW;
    }
    if (g_haveLast && g_lastGame == GameDriver.DriverPath && g_last.bank == EditorState.CurrentBank)
        return RunArrangeDialog(g_last);
    Arrangement a;
    a.bank = EditorState.CurrentBank;
    // A negative `selected` starts the arrangement at sprite 0.
    a.base = std::max(bank->selected, 0);
    a.columns = a.rows = 2;
    // The preset writes codes for the columns and rows, so these are set first.
    ApplyArrangePreset(ArrangePreset::RowByRow, a);
    return RunArrangeDialog(a);
}

// Always starts from the rectangle given, never from the remembered arrangement. Without a game or
// bank it does nothing, with no alert.
int ArrangeRectangle(int first, int last, int perRow) {
    if (!GameDriver.GameLoaded || !EditorState.ViewBank) return D_O_K;
    return RunArrangeDialog(ArrangementOfRectangle(EditorState.CurrentBank, first, last, perRow));
}
