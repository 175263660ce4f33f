/*
 * Changes to a driver file are noted against the lines of the text first read and merged into a
 * new text only when one is asked for. Load or Parse must come first: they fill the raw bytes, the
 * parsed keys and the line spans. The setters then record removals, rewritten lines, keys to
 * insert after a line and sections to append, without touching those bytes, so line numbers keep
 * their meaning through a series of edits. Text applies the records in one walk, Refusal parses
 * the result again and hands it to the caller's check, and Commit writes only when no reason comes
 * back.
 */
#include "drivers/driver_writer.h"

#include <algorithm>

#include "drivers/driver_file.h"
#include "model/prompts.h"
#include "model/safe_file.h"
#include "model/text.h"

namespace {

// A name or value holding a line end or a character 0 would become two lines,
// or a line cut short, when read back.
bool BreaksLine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// Answers the reader's error box by keeping its message, so a read-back
// shows the user nothing.
class KeptMessage : public PromptResponder {
public:
    // Installed for the lifetime of the object; the destructor puts the previous responder back,
    // so instances must end in the reverse order of their start.
    KeptMessage() : previous_(GetPromptResponder()) { SetPromptResponder(this); }
    ~KeptMessage() override { SetPromptResponder(previous_); }
    int Alert(const std::string& line1, const std::string& line2, const std::string&, const std::string&,
              const std::string&) override {
        // The first message wins, as later ones may only follow from it. A bare "Error" title is
        // dropped: "Error" and "bad size" give "bad size", while "Layout" and "bad size" give
        // "Layout bad size".
        if (message.empty()) message = line1 == "Error" ? line2 : line1 + " " + line2;
        return 1;
    }
    bool SelectFile(const std::string&, std::string&, const std::string&) override { return false; }
    std::string message;

private:
    PromptResponder* previous_;
};

std::string KeyLine(const std::string& key, const std::string& value) { return key + " = " + value; }

}  // namespace

bool ReadBackModel(const DriverKeys& keys, GameDriverRecord& game, std::string& reason) {
    KeptMessage kept;
    // On success `reason` keeps whatever it held. The fallback words further down cover a reader
    // that fails without raising a message.
    if (ReadDriverFile(keys, game)) return true;
    reason = kept.message.empty() ? "the reader refuses it" : kept.message;
    return false;
}

namespace {

bool SameColors(const std::vector<PaletteColor>& a, const std::vector<PaletteColor>& b) {
    // Passing both end iterators makes lists of unequal length compare as different instead of
    // reading past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PaletteColor& x, const PaletteColor& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b;
    });
}

}  // namespace

std::string ModelDifference(const GameDriverRecord& meant, const GameDriverRecord& read) {
    if (meant.Description != read.Description) return "the description differs";
    if (meant.Orientation != read.Orientation) return "the orientation differs";
    if (meant.GfxDecodes != read.GfxDecodes)
        return Format("it reads %d layouts, not %d", read.GfxDecodes, meant.GfxDecodes);
    for (size_t i = 0; i < meant.GfxBanks.size() && i < read.GfxBanks.size(); ++i) {
        const GfxBank& a = meant.GfxBanks[i];
        const GfxBank& b = read.GfxBanks[i];
        // A layout lacking its entry in GfxBanksExtra on either side counts as different, and this
        // test comes before the indexing it guards.
        if (a.width != b.width || a.height != b.height || a.total != b.total || i >= meant.GfxBanksExtra.size() ||
            i >= read.GfxBanksExtra.size() || !(meant.GfxBanksExtra[i] == read.GfxBanksExtra[i]))
            return Format("layout %d differs", static_cast<int>(i) + 1);
    }
    if (meant.GfxRoms != read.GfxRoms) return "the ROM list differs";
    // Group p holds palettes of 2^p colours, so a mismatch at p = 4 is reported as "the palettes
    // of 16 colours differ".
    for (int p = 0; p < kPaletteGroups; ++p)
        if (meant.PaletteCounts[p] != read.PaletteCounts[p] || !SameColors(meant.Palettes[p], read.Palettes[p]))
            return Format("the palettes of %d colours differ", 1 << p);
    return {};
}

bool DriverFileEdit::Load(const std::string& path, std::string& error) {
    path_ = path;
    if (!before_.Load(ForwardSlashes(path))) {
        error = "Cannot read " + path;
        return false;
    }
    raw_ = before_.RawBytes();
    whole_ = !before_.Truncated();
    lines_ = before_.RawLines(raw_);
    // One CR LF anywhere makes added lines end in CR LF; the line ends already in the file are
    // copied as they are.
    eol_ = raw_.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    return true;
}

void DriverFileEdit::Parse(const std::string& path, std::string bytes) {
    path_ = path;
    raw_ = std::move(bytes);
    whole_ = raw_.size() <= kDriverReadLimit;
    // The parser gets a view of raw_, so raw_ must be filled first and stay unchanged afterwards.
    // Bytes past the limit stay in raw_ but are not parsed, and whole_ then makes Refusal turn
    // down edits of this text.
    before_.Parse(std::string_view(raw_).substr(0, kDriverReadLimit), !whole_);
    lines_ = before_.RawLines(raw_);
    eol_ = raw_.find("\r\n") != std::string::npos ? "\r\n" : "\n";
}

// The pointer leads into added_ and holds only until a section is added to or erased from that
// vector.
DriverFileEdit::Pending* DriverFileEdit::AddedSection(const std::string& section) {
    for (Pending& p : added_)
        if (EqualsFolded(p.name, section)) return &p;
    return nullptr;
}

void DriverFileEdit::RemoveLine(size_t line) {
    removed_[line] = true;
    rewrite_.erase(line);
}

void DriverFileEdit::SetKey(const std::string& section, const std::string& key, const std::string& value) {
    // The setter has no way to report failure, so it leaves a mark that no later edit clears;
    // Refusal turns it into the error.
    if (BreaksLine(section) || BreaksLine(key) || BreaksLine(value)) badText_ = true;
    // The old lines of a removed section are still in before_, so a key set afterwards must go to
    // a fresh section at the end. Otherwise it would be attached to lines that Text leaves out.
    const bool gone = std::any_of(gone_.begin(), gone_.end(),
                                  [&](const std::string& s) { return EqualsFolded(s, section); });
    if (Pending* p = AddedSection(section); p || gone) {
        if (!p) {
            added_.push_back({section, {}});
            p = &added_.back();
        }
        for (auto& kv : p->keys)
            if (EqualsFolded(kv.first, key)) {
                kv.second = value;
                return;
            }
        p->keys.emplace_back(key, value);
        return;
    }
    const std::optional<size_t> read = before_.KeyLine(section, key);
    // When the reader takes no line for this key, `read` is empty, compares unequal to each line
    // number, and all the lines found go.
    for (size_t line : before_.KeyLines(section, key))
        if (line != read) RemoveLine(line);
    if (read) {
        // Takes back an earlier RemoveKey or RemoveSection mark on this line, as Text looks at
        // removals before rewrites.
        removed_.erase(*read);
        rewrite_[*read] = KeyLine(key, value);
        return;
    }
    const std::vector<DriverKeys::SectionLines> sections = before_.Sections(section);
    if (sections.empty()) {
        added_.push_back({section, {{key, value}}});
        return;
    }
    // The new key hangs on a line number, not on that line's text, so it is still written when the
    // old last key is itself removed.
    DriverKeyValues& keys = after_[sections.front().lastKey];
    for (auto& kv : keys)
        if (EqualsFolded(kv.first, key)) {
            kv.second = value;
            return;
        }
    keys.emplace_back(key, value);
}

// A key may sit in the text read, in a section waiting to be appended, or among the insertions
// waiting behind a line; all three are searched.
void DriverFileEdit::RemoveKey(const std::string& section, const std::string& key) {
    for (size_t line : before_.KeyLines(section, key)) RemoveLine(line);
    auto drop = [&](DriverKeyValues& keys) {
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [&](const auto& kv) { return EqualsFolded(kv.first, key); }),
                   keys.end());
    };
    if (Pending* p = AddedSection(section)) drop(p->keys);
    for (const DriverKeys::SectionLines& s : before_.Sections(section))
        if (auto it = after_.find(s.lastKey); it != after_.end()) drop(it->second);
}

void DriverFileEdit::SetSection(const std::string& section, const DriverKeyValues& keys) {
    if (Pending* p = AddedSection(section)) {
        p->keys.clear();
    } else {
        for (const DriverKeys::SectionLines& s : before_.Sections(section))
            for (const auto& [name, line] : s.keys) {
                // Keys that stay are left for SetKey to rewrite where they stand: a section
                // holding a, b, c that is set to c, a loses b and keeps the order a, c.
                const bool kept = std::any_of(keys.begin(), keys.end(),
                                              [&name = name](const auto& kv) { return EqualsFolded(kv.first, name); });
                if (!kept) RemoveLine(line);
            }
    }
    for (const auto& [key, value] : keys) SetKey(section, key, value);
}

void DriverFileEdit::RemoveSection(const std::string& section) {
    for (const DriverKeys::SectionLines& s : before_.Sections(section))
        for (size_t line = s.header; line < s.end; ++line) {
            RemoveLine(line);
            after_.erase(line);
        }
    added_.erase(std::remove_if(added_.begin(), added_.end(),
                                [&](const Pending& p) { return EqualsFolded(p.name, section); }),
                 added_.end());
    // Tells SetKey that the section found in before_ no longer counts.
    gone_.push_back(section);
}

void DriverFileEdit::ReplaceText(std::string text) {
    replaced_ = true;
    replacement_ = std::move(text);
}

size_t DriverFileEdit::InsertPoint(size_t line) const {
    const size_t end = lines_[line].end;
    if (line + 1 < lines_.size()) {
        // A CR LF pair reads as a line and an empty one: the point lies after both.
        const DriverKeys::Span& next = lines_[line + 1];
        if (end < raw_.size() && raw_[end] == '\r' && next.begin == next.end && next.end < raw_.size() && raw_[next.end] == '\n' &&
            next.begin == end + 1)
            return line + 2 < lines_.size() ? lines_[line + 2].begin : next.end + 1;
        return next.begin;
    }
    if (end < raw_.size() && (raw_[end] == '\n' || raw_[end] == '\r'))
        return end + 1 < raw_.size() && raw_[end] == '\r' && raw_[end + 1] == '\n' ? end + 2 : end + 1;
    return end;
}

std::string DriverFileEdit::Text() const {
    if (replaced_) return replacement_;
    std::string out;
    out.reserve(raw_.size() + 1024);
    auto endsLine = [&]() { return out.empty() || out.back() == '\n' || out.back() == '\r'; };
    // `pos` is the first byte of raw_ not yet copied or skipped. The line ends lie between the
    // spans and are copied as the gap before the next line.
    size_t pos = 0;
    for (size_t k = 0; k < lines_.size(); ++k) {
        const DriverKeys::Span& line = lines_[k];
        if (line.end < pos) continue;  // the empty half of a CR LF pair already written
        out.append(raw_, pos, line.begin - std::min(pos, line.begin));
        pos = std::max(pos, line.begin);
        if (removed_.count(k)) {
            // The line end goes with the line: dropping the middle of "a\nb\nc" leaves "a\nc" and
            // no blank line.
            pos = InsertPoint(k);
        } else {
            if (auto it = rewrite_.find(k); it != rewrite_.end())
                out += it->second;
            else
                out.append(raw_, line.begin, line.end - line.begin);
            pos = line.end;
        }
        if (auto it = after_.find(k); it != after_.end() && !it->second.empty()) {
            const size_t point = std::max(pos, InsertPoint(k));
            out.append(raw_, pos, point - pos);
            pos = point;
            // A file ending in "x = 1" without a line end would otherwise run the added key into
            // that line.
            if (!endsLine()) out += eol_;
            for (const auto& [key, value] : it->second) out += KeyLine(key, value) + eol_;
        }
    }
    if (pos < raw_.size()) out.append(raw_, pos, std::string::npos);
    for (const Pending& p : added_) {
        if (!endsLine()) out += eol_;
        // A blank line sets the new section apart, except at the start of an empty file.
        if (!out.empty()) out += eol_;
        out += "[" + p.name + "]" + eol_;
        for (const auto& [key, value] : p.keys) out += KeyLine(key, value) + eol_;
    }
    return out;
}

std::string DriverFileEdit::Refusal(const Check& check, const std::string& text) const {
    constexpr int kLimitMiB = static_cast<int>(kDriverReadLimit >> 20);
    // A replaced text owes nothing to the unread part of the old file, so only edits that keep old
    // lines are refused here.
    if (!replaced_ && !whole_) return Format("it is longer than the %d MiB the reader reads", kLimitMiB);
    if (badText_) return "a name or value holds a line end";
    if (text.size() > kDriverReadLimit) return Format("it would pass the %d MiB the reader reads", kLimitMiB);
    DriverKeys after;
    after.Parse(text);
    std::string reason;
    // An empty `check` accepts whatever parses.
    if (check && !check(after, reason)) return reason.empty() ? "it reads back otherwise" : reason;
    return {};
}

std::string DriverFileEdit::Refusal(const Check& check) const { return Refusal(check, Text()); }

bool DriverFileEdit::Commit(const std::string& what, const Check& check, std::string& error,
                            bool* refused) const {
    const std::string name = FileNamePart(path_);
    // Built once, so the bytes that pass the check are the very bytes written.
    const std::string text = Text();
    if (refused) *refused = false;
    if (const std::string reason = Refusal(check, text); !reason.empty()) {
        error = name + " would not read back with " + what + ": " + reason;
        if (refused) *refused = true;
        return false;
    }
    if (WriteFileSafely(ForwardSlashes(path_), text) != SafeWriteResult::Ok) {
        error = "Cannot write " + name;
        return false;
    }
    return true;
}
