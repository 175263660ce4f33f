#include "undo/history.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "model/editor_state.h"
#include "model/game_model.h"

namespace {

enum class Kind { BankSprite, Palette };

// The state of one thing at one moment: a sprite's pixels, or a palette's
// colours (none when the palette does not exist).
struct State {
    BitmapPtr sprite;
    bool exists = false;
    std::vector<PaletteColor> colors;
};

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
    std::vector<Change> changes;
    int bankBefore = -1, bankAfter = -1;
    BitmapPtr spriteBefore, spriteAfter;
    size_t bytes = 0;
};

std::deque<Step> g_done;
std::vector<Step> g_undone;
size_t g_bytes = 0;
size_t g_limit = kDefaultUndoLimit;
UndoHooks g_hooks;

int g_depth = 0;
Step g_open;
// Undo and redo change things through the same code the entry points use;
// nothing is recorded while they do.
bool g_applying = false;

BitmapPtr CopyOf(BITMAP* src, int x, int y, int w, int h) {
    if (!src || w <= 0 || h <= 0) return nullptr;
    BitmapPtr copy(create_bitmap_ex(8, w, h));
    if (copy) blit(src, copy.get(), x, y, 0, 0, w, h);
    return copy;
}

BitmapPtr CopyOf(BITMAP* src) { return src ? CopyOf(src, 0, 0, src->w, src->h) : nullptr; }

// Only the current bank has a bitmap; any other bank gets one when it is shown.
GfxBank* Bank(int bank) {
    if (bank < 0 || static_cast<size_t>(bank) >= GameDriver.GfxBanks.size()) return nullptr;
    return &GameDriver.GfxBanks[static_cast<size_t>(bank)];
}

bool IsSpriteOf(const GfxBank* bank, int index) { return bank && index >= 0 && index < bank->total; }

bool GroupValid(int group) { return group >= 0 && group < kPaletteGroups; }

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
            const auto& colors = GameDriver.Palettes[static_cast<size_t>(c.group)];
            const size_t first = static_cast<size_t>(c.index) * size;
            if (c.index < GameDriver.PaletteCounts[static_cast<size_t>(c.group)] && first + size <= colors.size()) {
                s.exists = true;
                s.colors.assign(colors.begin() + static_cast<std::ptrdiff_t>(first),
                                colors.begin() + static_cast<std::ptrdiff_t>(first + size));
            }
            break;
        }
    }
    return s;
}

bool SameSprite(BITMAP* a, BITMAP* b) {
    if (!a || !b) return a == b;
    if (a->w != b->w || a->h != b->h) return false;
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

size_t BytesOf(const BitmapPtr& sprite) {
    if (!sprite) return 0;
    return sizeof(BITMAP) + static_cast<size_t>(sprite->h) * sizeof(void*) +
           static_cast<size_t>(sprite->w) * static_cast<size_t>(sprite->h);
}

size_t BytesOf(const State& s) {
    return sizeof(State) + s.colors.size() * sizeof(PaletteColor) + BytesOf(s.sprite);
}

void Changed() {
    if (g_hooks.historyChanged) g_hooks.historyChanged();
}

void DropOldest() {
    while (g_bytes > g_limit && g_done.size() > 1) {
        g_bytes -= g_done.front().bytes;
        g_done.pop_front();
    }
}

void DropRedo() {
    for (const Step& s : g_undone) g_bytes -= s.bytes;
    g_undone.clear();
}

Change* Recorded(Kind kind, int bank, int index, int group) {
    for (Change& c : g_open.changes)
        if (c.kind == kind && c.bank == bank && c.index == index && c.group == group) return &c;
    return nullptr;
}

void Record(Kind kind, int bank, int index, int group) {
    if (g_depth == 0 || g_applying) return;
    if (Recorded(kind, bank, index, group)) return;
    Change c;
    c.kind = kind;
    c.bank = bank;
    c.index = index;
    c.group = group;
    c.before = Capture(c);
    g_open.changes.push_back(std::move(c));
}

void Open() {
    g_open = Step{};
    g_open.bankBefore = EditorState.CurrentBank;
    g_open.spriteBefore = CopyOf(EditorState.EditSprite.get());
}

void Commit() {
    Step step;
    for (Change& c : g_open.changes) {
        c.after = Capture(c);
        if (Same(c.before, c.after)) continue;
        step.bytes += sizeof(Change) + BytesOf(c.before) + BytesOf(c.after);
        step.changes.push_back(std::move(c));
    }
    step.bankBefore = g_open.bankBefore;
    step.spriteBefore = std::move(g_open.spriteBefore);
    g_open = Step{};
    const bool spriteChanged = !SameSprite(step.spriteBefore.get(), EditorState.EditSprite.get());
    if (step.changes.empty() && !spriteChanged) return;
    step.bankAfter = EditorState.CurrentBank;
    step.spriteAfter = CopyOf(EditorState.EditSprite.get());
    step.bytes += sizeof(Step) + BytesOf(step.spriteBefore) + BytesOf(step.spriteAfter);
    DropRedo();
    g_bytes += step.bytes;
    g_done.push_back(std::move(step));
    DropOldest();
    Changed();
}

bool ShowBank(int bank) {
    if (bank == EditorState.CurrentBank && EditorState.ViewBank) return true;
    return g_hooks.showBank ? g_hooks.showBank(bank) : true;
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
            if (bank->perRow > 0 && (c.index < bank->firstShown ||
                                     c.index >= bank->firstShown + bank->perRow * std::max(bank->rowsShown, 1)))
                bank->firstShown = c.index - c.index % bank->perRow;
            return true;
        }
        case Kind::Palette: {
            if (!GroupValid(c.group)) return true;
            const size_t g = static_cast<size_t>(c.group), size = size_t{1} << c.group;
            auto& colors = GameDriver.Palettes[g];
            int32_t& count = GameDriver.PaletteCounts[g];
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
            if (g_hooks.palettesChanged) g_hooks.palettesChanged(c.group, c.index);
            return true;
        }
    }
    return true;
}

// The bank and the edit sprite as they were on one side of a step.
bool RestoreContext(int bank, BITMAP* shown) {
    if (Bank(bank) && !ShowBank(bank)) return false;
    if (!shown) return true;
    BITMAP* sprite = EditorState.EditSprite.get();
    if (!sprite || sprite->w != shown->w || sprite->h != shown->h) {
        ResetEditSprite(shown->w, shown->h);
        sprite = EditorState.EditSprite.get();
        if (!sprite) return true;
    }
    blit(shown, sprite, 0, 0, 0, 0, shown->w, shown->h);
    return true;
}

}  // namespace

UndoStep::UndoStep() {
    if (g_depth++ == 0 && !g_applying) Open();
}

UndoStep::~UndoStep() {
    if (--g_depth == 0 && !g_applying) Commit();
    if (g_depth == 0) g_open = Step{};
}

// The edit sprite is part of every step; naming it says so at the place of
// the change.
void UndoStep::EditSprite() {}

void UndoStep::BankSprite(int bank, int index) {
    if (IsSpriteOf(Bank(bank), index)) Record(Kind::BankSprite, bank, index, -1);
}

void UndoStep::Palette(int group, int index) {
    if (GroupValid(group) && index >= 0) Record(Kind::Palette, -1, index, group);
}

bool CanUndo() { return !g_done.empty(); }
bool CanRedo() { return !g_undone.empty(); }

bool Undo() {
    if (g_done.empty() || g_depth > 0) return false;
    g_applying = true;
    bool ok = true;
    Step& step = g_done.back();
    ok = !Bank(step.bankBefore) || ShowBank(step.bankBefore);
    for (auto c = step.changes.rbegin(); ok && c != step.changes.rend(); ++c) ok = Restore(*c, c->before);
    ok = ok && RestoreContext(step.bankBefore, step.spriteBefore.get());
    g_applying = false;
    if (!ok) return false;
    g_undone.push_back(std::move(step));
    g_done.pop_back();
    Changed();
    return true;
}

bool Redo() {
    if (g_undone.empty() || g_depth > 0) return false;
    g_applying = true;
    bool ok = true;
    Step& step = g_undone.back();
    ok = !Bank(step.bankBefore) || ShowBank(step.bankBefore);
    for (auto c = step.changes.begin(); ok && c != step.changes.end(); ++c) ok = Restore(*c, c->after);
    ok = ok && RestoreContext(step.bankAfter, step.spriteAfter.get());
    g_applying = false;
    if (!ok) return false;
    g_done.push_back(std::move(step));
    g_undone.pop_back();
    Changed();
    return true;
}

void ClearUndoHistory() {
    g_done.clear();
    g_undone.clear();
    g_bytes = 0;
    g_open = Step{};
    Changed();
}

void SetUndoLimit(size_t bytes) {
    g_limit = bytes;
    DropOldest();
}

size_t UndoBytes() { return g_bytes; }
size_t UndoSteps() { return g_done.size(); }
size_t RedoSteps() { return g_undone.size(); }

void SetUndoHooks(const UndoHooks& hooks) { g_hooks = hooks; }
