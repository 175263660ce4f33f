// The one way the program changes a driver file (layouts, palettes,
// arrangements, new games), so that every file it writes reads back as meant.
//
// An edit starts from the file as the driver reader reads it (DriverKeys), so
// it finds each section and key on the line where the loader finds it; it
// changes whole lines and keeps every other line, comment and line end. Commit
// builds the new text, reads it back with the same reader, lets the caller's
// check compare what it reads with what was meant, and only then replaces the
// file (a new file beside it, renamed over it: safe_file). Otherwise nothing
// is written and the error says why:
//     "<file> would not read back with <what>: <reason>"
// The same refusal meets a file the reader reads only in part (past its size
// limit) and a new text that would pass that limit.
//
// Adding or replacing a section and verifying it:
//
//     DriverFileEdit edit;
//     std::string error;
//     if (!edit.Load(path, error)) return Fail(error);
//     edit.SetSection("Arrange3", {{"bank", "2"}, {"base", "0"}, {"name", "Title"}});
//     // one key alone: edit.SetKey("Layout", "GfxDecodes", "4");
//     auto check = [&](const DriverKeys& after, std::string& reason) {
//         GameDriverRecord game;
//         if (!ReadBackModel(after, game, reason)) return false;  // the loader's reading
//         if (after.String("Arrange3", "bank", "") != "2") return reason = "bank", false;
//         return true;
//     };
//     if (!edit.Commit("the new arrangement", check, error)) return Fail(error);
//
// `edit.Before()` is the file as it was read, for comparing the old model
// with the new one (ReadBackModel on both).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drivers/driver_keys.h"
#include "model/game_model.h"

using DriverKeyValues = std::vector<std::pair<std::string, std::string>>;

class DriverFileEdit {
public:
    // Reads the file at `path` ('\' accepted) through the driver reader.
    // False, with `error` naming the file, when it cannot be read.
    bool Load(const std::string& path, std::string& error);
    // An edit of the text `bytes` that Commit would write to `path`; `path`
    // need not exist (a new file). For tests and the fuzzer, and for files
    // made whole (ReplaceText).
    void Parse(const std::string& path, std::string bytes);

    // The file as the reader read it before any change.
    const DriverKeys& Before() const { return before_; }
    const std::string& Path() const { return path_; }

    // Key `key` of section `section` gets `value`: the line the reader reads
    // becomes "key = value", and other lines of that key in sections of that
    // name go. A key the file lacks goes after the last key of the first
    // section of that name; a section the file lacks is added at its end.
    void SetKey(const std::string& section, const std::string& key, const std::string& value);
    // Every line of `key` in every section named `section` goes.
    void RemoveKey(const std::string& section, const std::string& key);
    // The section holds exactly `keys`: each is set as SetKey sets it, in
    // the order given for keys it adds; every other key of the section goes.
    // Its comments and blank lines stay.
    void SetSection(const std::string& section, const DriverKeyValues& keys);
    // Every section named `section` goes, from its header to the next one.
    void RemoveSection(const std::string& section);
    // The whole text becomes `text` (a new game's driver file).
    void ReplaceText(std::string text);

    // The new text, every change applied.
    std::string Text() const;

    // Whether the text read back is what was meant: false with `reason`
    // (a few words, the end of the error message) when it is not.
    using Check = std::function<bool(const DriverKeys& after, std::string& reason)>;
    // Reads the new text back, checks it and writes it over the file. False,
    // with `error` for the user, when the file is left as it was: refused
    // (the text would not read back as meant) or not writable ("Cannot write
    // <file>"; `refused` tells which). `what` is what the change brings ("the
    // new layout", "the new palettes").
    bool Commit(const std::string& what, const Check& check, std::string& error,
                bool* refused = nullptr) const;
    // The same without writing: the reason the new text would be refused,
    // empty when it would be written.
    std::string Refusal(const Check& check) const;

    DriverFileEdit() = default;
    DriverFileEdit(const DriverFileEdit&) = delete;  // the reader's views point into it
    DriverFileEdit& operator=(const DriverFileEdit&) = delete;

private:
    struct Pending;
    Pending* AddedSection(const std::string& section);
    std::string Refusal(const Check& check, const std::string& text) const;
    size_t InsertPoint(size_t line) const;  // the byte after `line` and its line end
    void RemoveLine(size_t line);

    std::string path_;
    std::string raw_;
    DriverKeys before_;
    std::vector<DriverKeys::Span> lines_;
    bool whole_ = false;        // the reader read all of the file
    bool replaced_ = false;     // ReplaceText was used
    std::string replacement_;
    std::string eol_ = "\n";
    // Changes by line of the text read: a new line text, or removal.
    std::map<size_t, std::string> rewrite_;
    std::map<size_t, bool> removed_;
    // Keys added after a line of the text read, in order.
    std::map<size_t, DriverKeyValues> after_;
    // Sections the file lacks, added at its end in order.
    struct Pending {
        std::string name;
        DriverKeyValues keys;
    };
    std::vector<Pending> added_;
    std::vector<std::string> gone_;  // sections removed whole
    bool badText_ = false;           // a name or value that would break its line
};

// The driver reader's reading of `keys` into `game` (no ROM files are
// read), quietly: false with the reader's own message as `reason`.
bool ReadBackModel(const DriverKeys& keys, GameDriverRecord& game, std::string& reason);

// The first difference between the model meant and the model read back, in
// a few words for a refusal ("layout 3 differs"); empty when they agree on
// the description, orientation, layouts and banks' sizes, ROM list and
// palettes.
std::string ModelDifference(const GameDriverRecord& meant, const GameDriverRecord& read);
