// The one reader of driver files: the loader, the catalogue and the
// listings all read a driver file through it, so they agree on every file.
// It reads the configuration-file syntax the way Allegro's configuration
// routines do (sections in [ ], key = value, '#' comments, letter case
// ignored in names, values trimmed, an empty value counted as absent,
// characters taken as single bytes or as UTF-8 according to Allegro's
// current text format), reads a file once into an index, reads at most a
// bounded prefix of a file and never touches Allegro's current configuration.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Bytes read from the start of a driver file; a real driver file is a few
// kilobytes. Keys beyond the prefix are not seen.
constexpr size_t kDriverReadLimit = 1u << 20;

// At most this many tokens in a token list.
constexpr int kMaxListTokens = 16;

// Whether Allegro's current text format is UTF-8 (otherwise one byte is one
// character).
bool TextIsUtf8();

// A token list: tokens separated by white space (as Allegro's text routines
// count it, UTF-8 spaces included when `utf8`), a '#' where a token would
// begin ends the list, at most kMaxListTokens tokens. Quotes are ordinary
// characters: Allegro's get_config_argv treats them as token delimiters but,
// when a quote closes the value, reads past its end.
std::vector<std::string_view> SplitTokenList(std::string_view value, bool utf8);

// The first `max` characters of `text` (bytes; in UTF-8 never cutting a
// sequence apart).
std::string CutText(std::string_view text, size_t max);

class DriverKeys {
public:
    // Reads the first `limit` bytes of the file. False (and no keys) when the
    // file cannot be opened. A file cut at the limit loses its last,
    // incomplete line.
    bool Load(const std::string& path, size_t limit = kDriverReadLimit);
    // Parses `bytes` as a whole file (or as a prefix when `truncated`).
    void Parse(std::string_view bytes, bool truncated = false);

    // The value as Allegro's get_config_string gives it; nullopt when the key
    // is absent or its value is empty (get_config_string then returns its
    // default). The view lives until the next Load or Parse.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    std::string String(std::string_view section, std::string_view key, const char* def) const;
    // get_config_int: strtol with base 0 (decimal, 0x hexadecimal, 0 octal),
    // `def` when absent or empty.
    int Int(std::string_view section, std::string_view key, int def) const;
    // A token list: tokens separated by white space, a '#' where a token would
    // begin ends the list, at most kMaxListTokens tokens.
    std::vector<std::string_view> Tokens(std::string_view section, std::string_view key) const;

    bool Truncated() const { return truncated_; }
    size_t EntryCount() const { return entries_.size(); }

    // Where the reader found things, for the driver writer. Lines are
    // numbered from 0 as the reader splits the text: at every CR and every LF.
    // The line of the entry Find reads (an empty one too), if there is one.
    std::optional<size_t> KeyLine(std::string_view section, std::string_view key) const;
    // Every line holding `key` in a section named `section`, in file order.
    std::vector<size_t> KeyLines(std::string_view section, std::string_view key) const;
    // Each section named `section`, in file order: its header line, the last
    // line of it that holds a key (the header when it holds none), the line
    // after its last one (the next header, or the line count), and its keys
    // with their lines.
    struct SectionLines {
        size_t header, lastKey, end;
        std::vector<std::pair<std::string_view, size_t>> keys;
    };
    std::vector<SectionLines> Sections(std::string_view section) const;
    // The number of lines read.
    size_t LineCount() const { return lines_; }
    // For each line read from `raw` (the bytes last given to Parse, or read
    // by Load), the byte range of `raw` it was read from, its line end not
    // included. A text that ends early (at a character 0 of a text read
    // as UTF-8) yields the lines read before its end.
    struct Span {
        size_t begin, end;
    };
    std::vector<Span> RawLines(std::string_view raw) const;
    const std::string& RawBytes() const { return raw_; }

private:
    struct Entry {
        int section;  // index into sections_, -1 before the first header
        std::string_view name;
        std::string_view value;
        size_t line;
    };
    const Entry* Locate(std::string_view section, std::string_view key) const;
    void ParseLines(std::string_view text);
    void BuildIndex() const;

    std::string raw_;
    std::string converted_;
    std::string text_;  // the lines as Allegro decodes them, '\n' after each
    struct Section {
        std::string_view header;  // "[name]"
        size_t first, end;        // its entries
        size_t line;
    };
    std::vector<Section> sections_;
    std::vector<Entry> entries_;
    bool truncated_ = false;
    bool utf8_ = false;
    bool fromUtf8_ = false;  // the bytes were converted from UTF-8
    size_t lines_ = 0;
    // Built on the first lookup in a file with many keys.
    mutable std::unordered_map<std::string, size_t> index_;
    mutable bool indexed_ = false;
};
