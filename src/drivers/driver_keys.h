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

private:
    struct Entry {
        int section;  // index into sections_, -1 before the first header
        std::string_view name;
        std::string_view value;
    };
    void Normalise(std::string_view raw);
    void ParseLines(std::string_view text);
    void BuildIndex() const;

    std::string raw_;
    std::string converted_;
    std::string text_;  // the lines as Allegro decodes them, '\n' after each
    struct Section {
        std::string_view header;  // "[name]"
        size_t first, end;        // its entries
    };
    std::vector<Section> sections_;
    std::vector<Entry> entries_;
    bool truncated_ = false;
    bool utf8_ = false;
    // Built on the first lookup in a file with many keys.
    mutable std::unordered_map<std::string, size_t> index_;
    mutable bool indexed_ = false;
};
