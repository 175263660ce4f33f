#include "undo/history.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

enum class Kind { BankSprite, Palette };

// The state of one thing at one moment: a sprite's pixels, or a palette's
// colours (none when the palette does not exist).
struct State {
    // Null for a palette, and for a sprite that could not be captured.
    BitmapPtr sprite;
    bool exists = false;
    std::vector<PaletteColor> colors;
};

// Fields that do not apply to the kind stay -1, so Recorded can compare all of them as one key.
struct Change {
    Kind kind;
    int bank = -1;   // the sprite's bank; for the edit sprite, the bank current then
    int index = -1;  // the sprite in the bank, or the palette in its group
    int group = -1;  // the palette's plane count
    State before, after;
};

// A step keeps, beside its changes, the edit sprite and the current bank
// from before and after it, so that undoing and redoing it bring back the
// screen the user saw then, whatever happened in between (a bank change
// gives a fresh edit sprite, and is no step of its own).
struct Step {
    // Kept in the order they were named: Undo walks them backwards and Redo forwards. Palettes 3
    // and 4 added in one step must go 4 first, since Restore removes just the last palette.
    std::vector<Change> changes;
    int bankBefore = -1, bankAfter = -1;
    BitmapPtr spriteBefore, spriteAfter;
    // Worked out once in Commit; the same number is subtracted when the step is dropped.
    size_t bytes = 0;
};

// Copies a rectangle into a new 8-bit bitmap. The result is null for no source, an empty size or a
// failed allocation.
BitmapPtr CopyOf(BITMAP* src, int x, int y, int w, int h) {
    if (!src || w <= 0 || h <= 0) return nullptr;
    BitmapPtr copy(create_bitmap_ex(8, w, h));
    if (copy) blit(src, copy.get(), x, y, 0, 0, w, h);
    return copy;
}

BitmapPtr CopyOf(BITMAP* src) { return src ? CopyOf(src, 0, 0, src->w, src->h) : nullptr; }

bool GroupValid(int group) { return group >= 0 && group < kPaletteGroups; }

bool IsSpriteOf(const GfxBank* bank, int index) { return bank && index >= 0 && index < bank->total; }

// Two null sprites are the same; a null and a bitmap are not.
bool SameSprite(BITMAP* a, BITMAP* b) {
    if (!a || !b) return a == b;
    if (a->w != b->w || a->h != b->h) return false;
    // Compares w bytes a row through the line pointers, which is right for 8-bit bitmaps.
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(a->line[y], b->line[y], static_cast<size_t>(a->w)) != 0) return false;
    return true;
}

bool SameColors(const std::vector<PaletteColor>& a, const std::vector<PaletteColor>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    return true;
}

bool Same(const State& a, const State& b) {
    if (a.exists != b.exists) return false;
    return SameSprite(a.sprite.get(), b.sprite.get()) && SameColors(a.colors, b.colors);
}

// An estimate: the header, one pointer per row and one byte per pixel, so 256 pixel bytes for a 16
// x 16 sprite.
size_t BytesOf(const BitmapPtr& sprite) {
    if (!sprite) return 0;
    return sizeof(BITMAP) + static_cast<size_t>(sprite->h) * sizeof(void*) +
           static_cast<size_t>(sprite->w) * static_cast<size_t>(sprite->h);
}

size_t BytesOf(const State& s) {
    return sizeof(State) + s.colors.size() * sizeof(PaletteColor) + BytesOf(s.sprite);
}

}  // namespace

struct EditHistory::Data {
    Data(GameDriverRecord& g, EditorStateRecord& e) : game(g), editor(e) {}

    GameDriverRecord& game;
    EditorStateRecord& editor;
    std::deque<Step> done;
    std::vector<Step> undone;
    size_t bytes = 0;
    size_t limit = kDefaultUndoLimit;
    UndoHooks hooks;

    int depth = 0;
    Step open;
    // Undo and redo change things through the same code the entry points
    // use; nothing is recorded while they do.
    bool applying = false;

    // Only the current bank has a bitmap; any other bank gets one when it is
    // shown.
    GfxBank* Bank(int bank) {
        if (bank < 0 || static_cast<size_t>(bank) >= game.GfxBanks.size()) return nullptr;
        return &game.GfxBanks[static_cast<size_t>(bank)];
    }

    State Capture(const Change& c) {
        State s;
        switch (c.kind) {
            case Kind::BankSprite:
                if (GfxBank* bank = Bank(c.bank); IsSpriteOf(bank, c.index) && bank->bitmap) {
                    s.sprite = CopyOf(bank->bitmap.get(), c.index * bank->width, 0, bank->width, bank->height);
                    s.exists = s.sprite != nullptr;
                }
                break;
            case Kind::Palette: {
                const size_t size = size_t{1} << c.group;
                const auto& colors = game.Palettes[static_cast<size_t>(c.group)];
                const size_t first = static_cast<size_t>(c.index) * size;
                if (c.index < game.PaletteCounts[static_cast<size_t>(c.group)] && first + size <= colors.size()) {
                    s.exists = true;
                    s.colors.assign(colors.begin() + static_cast<std::ptrdiff_t>(first),
                                    colors.begin() + static_cast<std::ptrdiff_t>(first + size));
                }
                break;
            }
        }
        return s;
    }

    void Changed() {
        if (hooks.historyChanged) hooks.historyChanged();
    }

    void DropOldest() {
        while (bytes > limit && done.size() > 1) {
            bytes -= done.front().bytes;
            done.pop_front();
        }
    }

    void DropRedo() {
        for (const Step& s : undone) bytes -= s.bytes;
        undone.clear();
    }

    Change* Recorded(Kind kind, int bank, int index, int group) {
        for (Change& c : open.changes)
            if (c.kind == kind && c.bank == bank && c.index == index && c.group == group) return &c;
        return nullptr;
    }

    void Record(Kind kind, int bank, int index, int group) {
        if (depth == 0 || applying) return;
        if (Recorded(kind, bank, index, group)) return;
        Change c;
        c.kind = kind;
        c.bank = bank;
        c.index = index;
        c.group = group;
        c.before = Capture(c);
        open.changes.push_back(std::move(c));
    }

    void Open() {
        open = Step{};
        open.bankBefore = editor.CurrentBank;
        open.spriteBefore = CopyOf(editor.EditSprite.get());
    }

    void Commit() {
        Step step;
        for (Change& c : open.changes) {
            c.after = Capture(c);
            if (Same(c.before, c.after)) continue;
            step.bytes += sizeof(Change) + BytesOf(c.before) + BytesOf(c.after);
            step.changes.push_back(std::move(c));
        }
        step.bankBefore = open.bankBefore;
        step.spriteBefore = std::move(open.spriteBefore);
        open = Step{};
        const bool spriteChanged = !SameSprite(step.spriteBefore.get(), editor.EditSprite.get());
        if (step.changes.empty() && !spriteChanged) return;
        step.bankAfter = editor.CurrentBank;
        step.spriteAfter = CopyOf(editor.EditSprite.get());
        step.bytes += sizeof(Step) + BytesOf(step.spriteBefore) + BytesOf(step.spriteAfter);
        DropRedo();
        bytes += step.bytes;
        done.push_back(std::move(step));
        DropOldest();
        Changed();
    }

    bool ShowBank(int bank) {
        if (bank == editor.CurrentBank && editor.ViewBank) return true;
        return hooks.showBank ? hooks.showBank(bank) : true;
    }

    // Brings one change to `state`; false when its bank could not be shown.
    bool Restore(const Change& c, const State& state) {
        switch (c.kind) {
            case Kind::BankSprite: {
                if (!state.sprite || !Bank(c.bank)) return true;
                if (!ShowBank(c.bank)) return false;
                GfxBank* bank = Bank(c.bank);
                if (!IsSpriteOf(bank, c.index) || !bank->bitmap) return true;
                blit(state.sprite.get(), bank->bitmap.get(), 0, 0, c.index * bank->width, 0, bank->width,
                     bank->height);
                MarkSpritesChanged(*bank, c.index, 1);
                // The sprite that came back is the one selected, and in view.
                bank->selected = c.index;
                if (bank->perRow > 0 &&
                    (c.index < bank->firstShown ||
                     c.index >= bank->firstShown + bank->perRow * std::max(bank->rowsShown, 1)))
                    bank->firstShown = c.index - c.index % bank->perRow;
                return true;
            }
            case Kind::Palette: {
                if (!GroupValid(c.group)) return true;
                const size_t g = static_cast<size_t>(c.group), size = size_t{1} << c.group;
                auto& colors = game.Palettes[g];
                int32_t& count = game.PaletteCounts[g];
                const size_t first = static_cast<size_t>(c.index) * size;
                if (state.exists) {
                    if (c.index == count && colors.size() == first) {
                        colors.insert(colors.end(), state.colors.begin(), state.colors.end());
                        ++count;
                    } else if (c.index < count && first + size <= colors.size()) {
                        std::copy(state.colors.begin(), state.colors.end(),
                                  colors.begin() + static_cast<std::ptrdiff_t>(first));
                    }
                } else if (c.index == count - 1 && first + size == colors.size()) {
                    colors.resize(first);
                    --count;
                }
                if (hooks.palettesChanged) hooks.palettesChanged(c.group, c.index);
                return true;
            }
        }
        return true;
    }

    // Undoes the newest step (forward: redoes the newest undone one) and
    // moves it to the other list; false, with the step left where it was,
    // when there is none or its bank could not be made current.
    bool Apply(bool forward) {
        if (depth > 0 || (forward ? undone.empty() : done.empty())) return false;
        applying = true;
        Step& step = forward ? undone.back() : done.back();
        bool ok = !Bank(step.bankBefore) || ShowBank(step.bankBefore);
        if (forward) {
            for (auto c = step.changes.begin(); ok && c != step.changes.end(); ++c) ok = Restore(*c, c->after);
        } else {
            // Later changes of a step may rest on earlier ones (a palette
            // added after another): they go back last to first.
            for (auto c = step.changes.rbegin(); ok && c != step.changes.rend(); ++c) ok = Restore(*c, c->before);
        }
        ok = ok && (forward ? RestoreContext(step.bankAfter, step.spriteAfter.get())
                            : RestoreContext(step.bankBefore, step.spriteBefore.get()));
        applying = false;
        if (!ok) return false;
        if (forward) {
            done.push_back(std::move(step));
            undone.pop_back();
        } else {
            undone.push_back(std::move(step));
            done.pop_back();
        }
        Changed();
        return true;
    }

    // The bank and the edit sprite as they were on one side of a step.
    bool RestoreContext(int bank, BITMAP* shown) {
        if (Bank(bank) && !ShowBank(bank)) return false;
        if (!shown) return true;
        BITMAP* sprite = editor.EditSprite.get();
        if (!sprite || sprite->w != shown->w || sprite->h != shown->h) {
            editor.EditSprite.reset(create_bitmap_ex(8, shown->w, shown->h));
            sprite = editor.EditSprite.get();
            if (!sprite) return true;
        }
        blit(shown, sprite, 0, 0, 0, 0, shown->w, shown->h);
        return true;
    }
};

EditHistory::EditHistory(GameDriverRecord& game, EditorStateRecord& editor)
    : d_(std::make_unique<Data>(game, editor)) {}

EditHistory::~EditHistory() = default;

bool EditHistory::CanUndo() const { return !d_->done.empty(); }
bool EditHistory::CanRedo() const { return !d_->undone.empty(); }

bool EditHistory::Undo() { return d_->Apply(false); }
bool EditHistory::Redo() { return d_->Apply(true); }

void EditHistory::Clear() {
    d_->done.clear();
    d_->undone.clear();
    d_->bytes = 0;
    d_->open = Step{};
    d_->Changed();
}

void EditHistory::SetLimit(size_t bytes) {
    d_->limit = bytes;
    d_->DropOldest();
}

size_t EditHistory::Bytes() const { return d_->bytes; }
size_t EditHistory::Steps() const { return d_->done.size(); }
size_t EditHistory::RedoSteps() const { return d_->undone.size(); }
void EditHistory::SetHooks(const UndoHooks& hooks) { d_->hooks = hooks; }

EditHistory& EditorHistory() {
    static EditHistory history(GameDriver, EditorState);
    return history;
}

EditHistory* HistoryOf(const GameDriverRecord& game) { return &game == &GameDriver ? &EditorHistory() : nullptr; }

UndoStep::UndoStep() : UndoStep(&EditorHistory()) {}

UndoStep::UndoStep(EditHistory* history) : history_(history) {
    if (!history_) return;
    EditHistory::Data& d = *history_->d_;
    if (d.depth++ == 0 && !d.applying) d.Open();
}

UndoStep::~UndoStep() {
    if (!history_) return;
    EditHistory::Data& d = *history_->d_;
    if (--d.depth == 0 && !d.applying) d.Commit();
    if (d.depth == 0) d.open = Step{};
}

// The edit sprite is part of every step; naming it says so at the place of
// the change.
void UndoStep::EditSprite() {}

void UndoStep::BankSprite(int bank, int index) {
    if (!history_) return;
    EditHistory::Data& d = *history_->d_;
    if (IsSpriteOf(d.Bank(bank), index)) d.Record(Kind::BankSprite, bank, index, -1);
}

void UndoStep::Palette(int group, int index) {
    if (history_ && GroupValid(group) && index >= 0) history_->d_->Record(Kind::Palette, -1, index, group);
}

bool CanUndo() { return EditorHistory().CanUndo(); }
bool CanRedo() { return EditorHistory().CanRedo(); }
bool Undo() { return EditorHistory().Undo(); }
bool Redo() { return EditorHistory().Redo(); }
void ClearUndoHistory() { EditorHistory().Clear(); }
void SetUndoLimit(size_t bytes) { EditorHistory().SetLimit(bytes); }
size_t UndoBytes() { return EditorHistory().Bytes(); }
size_t UndoSteps() { return EditorHistory().Steps(); }
size_t RedoSteps() { return EditorHistory().RedoSteps(); }
void SetUndoHooks(const UndoHooks& hooks) { EditorHistory().SetHooks(hooks); }
