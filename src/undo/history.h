// The edit history: every change to the edit sprite, to a sprite of a bank
// or to a palette of the game, recorded as steps by the entry points that
// make the changes, and undone and redone a whole step at a time.
//
// An entry point opens a step for as long as it works and names each thing
// before it changes it:
//
//     UndoStep step;
//     step.EditSprite();            // EditorState.EditSprite is about to change
//     step.BankSprite(bank, n);     // sprite n of bank `bank` is about to change
//     step.Palette(group, k);       // palette k of plane count `group` is about
//                                   // to change, or to be added (k == count)
//     ... make the changes ...
//
// When the outermost open step ends, what really changed becomes one step of
// the history (nothing, when nothing changed); steps opened inside it join
// it, so a drag of many paints is a single step. A new step drops the steps
// that were undone. Every step also keeps the edit sprite and the current
// bank from before and after it: undoing or redoing it goes back to that
// bank and that edit sprite, so the user sees what came back.
//
// A history belongs to one game record and one editing state, given when it
// is made. The editor's history, EditorHistory(), is that of GameDriver and
// EditorState; the functions below without a history are one-line wrappers
// over it. A record without a history (the batch program's games) records
// nothing: HistoryOf(game) is null for it.
#pragma once

#include <cstddef>
#include <memory>

#include "model/editor_state.h"
#include "model/game_model.h"

// What the levels above do when a step comes back. Every hook may be null.
struct UndoHooks {
    // Make `bank` the current bank, decoding it, before sprites of it come
    // back (or an edit sprite recorded there, when the sizes differ). False
    // when it cannot be done.
    bool (*showBank)(int bank) = nullptr;
    // Palette `index` of group `group` came back (or went, when the group
    // has no such palette now): write the palettes where the palette
    // commands write them and show what came back.
    void (*palettesChanged)(int group, int index) = nullptr;
    // The history changed: what can be undone or redone may differ.
    void (*historyChanged)() = nullptr;
};

// The history keeps whole steps in at most this many bytes (64 MiB unless
// set), dropping the oldest first; the newest step always stays.
constexpr size_t kDefaultUndoLimit = size_t{64} << 20;

class EditHistory {
public:
    // The history of `game`, of the edit sprite and of the current bank of
    // `editor`; both outlive it.
    EditHistory(GameDriverRecord& game, EditorStateRecord& editor);
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    bool CanUndo() const;
    bool CanRedo() const;
    // Undo or redo the newest step; false when there was none, or when the
    // bank it belongs to could not be made current (the step then stays).
    bool Undo();
    bool Redo();
    // Starts a fresh history: opening a game, reverting, applying patches.
    void Clear();

    void SetLimit(size_t bytes);
    size_t Bytes() const;
    size_t Steps() const;
    size_t RedoSteps() const;
    void SetHooks(const UndoHooks& hooks);

    struct Data;

private:
    friend class UndoStep;
    std::unique_ptr<Data> d_;
};

// The editor's history: of GameDriver and EditorState.
EditHistory& EditorHistory();
// The history that records the changes to `game`: the editor's for
// GameDriver, none (null) for any other record.
EditHistory* HistoryOf(const GameDriverRecord& game);

class UndoStep {
public:
    UndoStep();                                 // in the editor's history
    explicit UndoStep(EditHistory* history);    // null: records nothing
    ~UndoStep();
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

    void EditSprite();
    void BankSprite(int bank, int index);
    void Palette(int group, int index);

private:
    EditHistory* history_;
};

// The same on the editor's history.
bool CanUndo();
bool CanRedo();
bool Undo();
bool Redo();
void ClearUndoHistory();
void SetUndoLimit(size_t bytes);
size_t UndoBytes();
size_t UndoSteps();
size_t RedoSteps();
void SetUndoHooks(const UndoHooks& hooks);
