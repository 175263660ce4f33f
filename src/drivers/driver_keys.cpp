#include "drivers/driver_keys.h"

#include <allegro.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/text.h"

namespace {

// Below this many keys a lookup scans the keys; above it a hash index is
// built once, so a file of thousands of sections cannot make the scan
// quadratic.
constexpr size_t kLinearLookupLimit = 512;

// Header name "[section]" compared with a plain section name.
bool HeaderMatches(std::string_view header, std::string_view section) {
    return header.size() == section.size() + 2 && header.front() == '[' && header.back() == ']' &&
           EqualsFolded(header.substr(1, section.size()), section);
}

// Byte length of the white-space character at p (0 when there is none).
// Besides the ASCII blanks Allegro counts U+1680, U+2000..U+200A, U+2028,
// U+202F and U+3000 as white space when texts are UTF-8.
size_t SpaceAt(const char* p, const char* end, bool utf8) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n') return 1;
    if (!utf8 || c < 0xE1 || c > 0xE3 || end - p < 3) return 0;
    unsigned char c1 = static_cast<unsigned char>(p[1]), c2 = static_cast<unsigned char>(p[2]);
    if (c == 0xE1) return (c1 == 0x9A && c2 == 0x80) ? 3 : 0;
    if (c == 0xE3) return (c1 == 0x80 && c2 == 0x80) ? 3 : 0;
    if (c1 != 0x80) return 0;
    return (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xAF) && c2 >= 0x80 ? 3 : 0;
}

size_t SpaceBefore(const char* begin, const char* p, bool utf8) {
    if (p == begin) return 0;
    if (SpaceAt(p - 1, p, false) == 1) return 1;
    if (utf8 && p - begin >= 3 && SpaceAt(p - 3, p, true) == 3) return 3;
    return 0;
}

// One character as Allegro's UTF-8 reader takes it: the lead byte gives the
// width, a bad continuation byte gives '^', bytes beyond the end read as 0.
struct Decoded {
    int32_t c;
    size_t width;
};

Decoded DecodeAt(const unsigned char* s, size_t pos, size_t n) {
    uint32_t c = s[pos];
    if (!(c & 0x80)) return {static_cast<int32_t>(c), 1};
    size_t w = 1;
    while (w < 8 && (c & (0x80u >> w))) ++w;
    c &= (1u << (8 - w)) - 1;
    for (size_t k = 1; k < w; ++k) {
        uint32_t t = pos + k < n ? s[pos + k] : 0;
        if (!(t & 0x80) || (t & 0x40)) return {'^', w};
        c = (c << 6) | (t & 0x3F);
    }
    // A value that wraps past 31 bits comes from a 7- or 8-byte lead
    // (0xFE, 0xFF); Allegro shows such a character as '^'.
    if (static_cast<int32_t>(c) < 0) return {'^', w};
    return {static_cast<int32_t>(c), w};
}

void Encode(int32_t c, std::string& out) {
    uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x80) {
        out += static_cast<char>(u);
        return;
    }
    int size = u < 0x800 ? 2 : u < 0x10000 ? 3 : u < 0x200000 ? 4 : u < 0x4000000 ? 5 : 6;
    static const unsigned char kLead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    out += static_cast<char>(kLead[size] | (u >> (6 * (size - 1))));
    for (int i = size - 2; i >= 0; --i) out += static_cast<char>(0x80 | ((u >> (6 * i)) & 0x3F));
}

// Written without an early exit so that the compiler can vectorise it.
bool HasHighByte(std::string_view raw) {
    unsigned char any = 0;
    for (char ch : raw) any |= static_cast<unsigned char>(ch);
    return any & 0x80;
}

// Plain text needs no rewriting: no character 0 and, for UTF-8, no byte
// above 127.
bool NeedsDecoding(std::string_view raw, bool utf8) {
    if (raw.empty()) return false;
    if (std::memchr(raw.data(), 0, raw.size())) return true;
    return utf8 && HasHighByte(raw);
}

// With single-byte texts Allegro converts a configuration file from UTF-8
// when a byte above 127 comes before the first byte 0.
bool ConvertsFromUtf8(std::string_view raw) {
    if (raw.empty()) return false;
    const void* nul = std::memchr(raw.data(), 0, raw.size());
    if (nul) raw = raw.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - raw.data()));
    return HasHighByte(raw);
}

// Where the lines of a decoded text came from: the byte offset of each line
// end the reader saw, and of the end of what it read.
struct LineBreaks {
    std::vector<DriverKeys::Span> at;  // each line end: its first byte and the byte after it
    size_t end = 0;
};

// That conversion: a bad continuation byte gives '^' and is read again as
// the next character, a character above 255 gives '^', and the text ends at
// the first character 0.
void ConvertFromUtf8(std::string_view raw, std::string& out, LineBreaks* breaks = nullptr) {
    const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
    size_t n = raw.size();
    out.clear();
    out.reserve(n);
    if (breaks) breaks->end = n;
    for (size_t pos = 0; pos < n;) {
        const size_t begin = pos;
        uint32_t c = s[pos++];
        if (c & 0x80) {
            size_t w = 1;
            while (w < 8 && (c & (0x80u >> w))) ++w;
            c &= (1u << (8 - w)) - 1;
            while (--w > 0) {
                uint32_t t = pos < n ? s[pos] : 0;
                if (!(t & 0x80) || (t & 0x40)) {
                    c = '^';
                    break;
                }
                ++pos;
                c = (c << 6) | (t & 0x3F);
            }
        }
        if (c == 0) {
            if (breaks) breaks->end = begin;
            break;
        }
        if (breaks && (c == '\n' || c == '\r')) breaks->at.push_back({begin, pos});
        out += static_cast<char>(c > 255 ? '^' : c);
    }
}

// Rewrites the bytes the way Allegro's line reader sees them: character by
// character (one byte each, or UTF-8 sequences), a line ends at a CR or LF,
// a character 0 ends the line's text, and each character is written back.
void Normalise(std::string_view raw, bool utf8, std::string& text, LineBreaks* breaks = nullptr) {
    const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
    size_t n = raw.size();
    text.clear();
    text.reserve(n + n / 8);
    if (breaks) breaks->end = n;
    bool lineEnded = false;
    for (size_t pos = 0; pos < n;) {
        Decoded d = utf8 ? DecodeAt(s, pos, n) : Decoded{s[pos], 1};
        if (breaks && (d.c == '\n' || d.c == '\r')) breaks->at.push_back({pos, pos + d.width});
        pos += d.width;
        if (d.c == '\n' || d.c == '\r') {
            text += '\n';
            lineEnded = false;
        } else if (lineEnded) {
            continue;
        } else if (d.c == 0) {
            lineEnded = true;
        } else if (utf8) {
            Encode(d.c, text);
        } else {
            text += static_cast<char>(d.c);
        }
    }
}

}  // namespace

bool TextIsUtf8() { return get_uformat() == U_UTF8; }

std::string CutText(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    size_t cut = max;
    if (TextIsUtf8())
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

bool DriverKeys::Load(const std::string& path, size_t limit) {
    raw_.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Parse({});
        return false;
    }
    struct stat st;
    size_t want = 65536;
    size_t known = 0;  // the size of a regular file smaller than the limit
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        want = static_cast<size_t>(st.st_size);
        if (want < limit) known = want;
    }
    want = std::min(want, limit);
    size_t got = 0;
    bool more = true;
    while (got < limit && !(known && got >= known)) {
        if (raw_.size() < want) raw_.resize(want);
        ssize_t r = read(fd, raw_.data() + got, raw_.size() - got);
        if (r <= 0) {
            more = false;
            break;
        }
        got += static_cast<size_t>(r);
        if (got == raw_.size()) want = std::min(limit, raw_.size() * 2);
    }
    bool truncated = false;
    if (more && got == limit) {
        char extra;
        truncated = read(fd, &extra, 1) == 1;
    }
    close(fd);
    raw_.resize(got);
    std::string_view view(raw_);
    Parse(view, truncated);
    return true;
}

void DriverKeys::Parse(std::string_view bytes, bool truncated) {
    sections_.clear();
    entries_.clear();
    index_.clear();
    indexed_ = false;
    truncated_ = truncated;
    utf8_ = TextIsUtf8();
    lines_ = 0;
    fromUtf8_ = !utf8_ && ConvertsFromUtf8(bytes);
    if (fromUtf8_) {
        ConvertFromUtf8(bytes, converted_);
        bytes = converted_;
    }
    std::string_view text;
    if (NeedsDecoding(bytes, utf8_)) {
        Normalise(bytes, utf8_, text_);
        text = text_;
    } else {
        text = bytes;
    }
    if (truncated) {
        size_t last = text.find_last_of("\r\n");
        text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    }
    ParseLines(text);
}

namespace {

// The first CR or LF at or after p, or end.
const char* LineEnd(const char* p, const char* end) {
    const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* stop = lf ? static_cast<const char*>(lf) : end;
    const void* cr = std::memchr(p, '\r', static_cast<size_t>(stop - p));
    return cr ? static_cast<const char*>(cr) : stop;
}

}  // namespace

void DriverKeys::ParseLines(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    int section = -1;
    for (; p < end; ++lines_) {
        const char* lineEnd = LineEnd(p, end);
        const char* q = p;
        p = lineEnd + (lineEnd < end ? 1 : 0);

        while (q < lineEnd) {
            size_t w = SpaceAt(q, lineEnd, utf8_);
            if (!w) break;
            q += w;
        }
        const char* nameBegin = q;
        while (q < lineEnd && *q != '=' && *q != '#' && !SpaceAt(q, lineEnd, utf8_)) ++q;
        if (q == nameBegin) continue;  // blank line or comment
        std::string_view name(nameBegin, static_cast<size_t>(q - nameBegin));
        while (q < lineEnd) {
            size_t w = *q == '=' ? 1 : SpaceAt(q, lineEnd, utf8_);
            if (!w) break;
            q += w;
        }
        const char* valueEnd = lineEnd;
        while (size_t w = SpaceBefore(q, valueEnd, utf8_)) valueEnd -= w;
        std::string_view value(q, static_cast<size_t>(valueEnd - q));

        if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
            if (!sections_.empty()) sections_.back().end = entries_.size();
            sections_.push_back({name, entries_.size(), entries_.size(), lines_});
            section = static_cast<int>(sections_.size()) - 1;
        } else {
            entries_.push_back({section, name, value, lines_});
        }
    }
    if (!sections_.empty()) sections_.back().end = entries_.size();
}

void DriverKeys::BuildIndex() const {
    index_.reserve(entries_.size());
    std::string key;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.section < 0) continue;
        std::string_view header = sections_[static_cast<size_t>(e.section)].header;
        key.assign(header.substr(1, header.size() - 2));
        key += '\x01';
        key += e.name;
        for (char& c : key) c = FoldCase(c);
        index_.emplace(key, i);
    }
    indexed_ = true;
}

const DriverKeys::Entry* DriverKeys::Locate(std::string_view section, std::string_view key) const {
    const Entry* found = nullptr;
    if (entries_.size() > kLinearLookupLimit) {
        if (!indexed_) BuildIndex();
        std::string query(section);
        query += '\x01';
        query += key;
        for (char& c : query) c = FoldCase(c);
        auto it = index_.find(query);
        if (it != index_.end()) found = &entries_[it->second];
    } else {
        // Sections come in file order and so do their entries: the first hit
        // is the first matching key of the file.
        for (const Section& s : sections_) {
            if (!HeaderMatches(s.header, section)) continue;
            for (size_t i = s.first; i < s.end && !found; ++i)
                if (EqualsFolded(entries_[i].name, key)) found = &entries_[i];
            if (found) break;
        }
    }
    return found;
}

std::optional<std::string_view> DriverKeys::Find(std::string_view section,
                                                 std::string_view key) const {
    const Entry* found = Locate(section, key);
    if (!found || found->value.empty()) return std::nullopt;
    return found->value;
}

std::optional<size_t> DriverKeys::KeyLine(std::string_view section, std::string_view key) const {
    const Entry* found = Locate(section, key);
    if (!found) return std::nullopt;
    return found->line;
}

std::vector<size_t> DriverKeys::KeyLines(std::string_view section, std::string_view key) const {
    std::vector<size_t> lines;
    for (const Section& s : sections_) {
        if (!HeaderMatches(s.header, section)) continue;
        for (size_t i = s.first; i < s.end; ++i)
            if (EqualsFolded(entries_[i].name, key)) lines.push_back(entries_[i].line);
    }
    return lines;
}

std::vector<DriverKeys::SectionLines> DriverKeys::Sections(std::string_view section) const {
    std::vector<SectionLines> found;
    for (size_t n = 0; n < sections_.size(); ++n) {
        const Section& s = sections_[n];
        if (!HeaderMatches(s.header, section)) continue;
        SectionLines lines{s.line, s.end > s.first ? entries_[s.end - 1].line : s.line,
                           n + 1 < sections_.size() ? sections_[n + 1].line : lines_, {}};
        for (size_t i = s.first; i < s.end; ++i) lines.keys.emplace_back(entries_[i].name, entries_[i].line);
        found.push_back(std::move(lines));
    }
    return found;
}

std::vector<DriverKeys::Span> DriverKeys::RawLines(std::string_view raw) const {
    LineBreaks breaks;
    std::string scratch;
    if (fromUtf8_) {
        ConvertFromUtf8(raw, scratch, &breaks);
    } else if (NeedsDecoding(raw, utf8_)) {
        Normalise(raw, utf8_, scratch, &breaks);
    } else {
        breaks.end = raw.size();
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i] == '\n' || raw[i] == '\r') breaks.at.push_back({i, i + 1});
    }
    std::vector<Span> lines;
    lines.reserve(lines_);
    size_t begin = 0;
    for (size_t k = 0; k < lines_; ++k) {
        const size_t end = k < breaks.at.size() ? breaks.at[k].begin : breaks.end;
        lines.push_back({begin, end});
        begin = k < breaks.at.size() ? breaks.at[k].end : breaks.end;
    }
    return lines;
}

std::string DriverKeys::String(std::string_view section, std::string_view key,
                               const char* def) const {
    auto v = Find(section, key);
    return v ? std::string(*v) : std::string(def);
}

int DriverKeys::Int(std::string_view section, std::string_view key, int def) const {
    auto v = Find(section, key);
    if (!v) return def;
    std::string text(*v);
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

std::vector<std::string_view> SplitTokenList(std::string_view value, bool utf8) {
    std::vector<std::string_view> tokens;
    const char* p = value.data();
    const char* end = p + value.size();
    while (static_cast<int>(tokens.size()) < kMaxListTokens) {
        while (p < end) {
            size_t w = SpaceAt(p, end, utf8);
            if (!w) break;
            p += w;
        }
        if (p == end || *p == '#') break;
        const char* begin = p;
        while (p < end && !SpaceAt(p, end, utf8)) ++p;
        tokens.emplace_back(begin, static_cast<size_t>(p - begin));
    }
    return tokens;
}

std::vector<std::string_view> DriverKeys::Tokens(std::string_view section,
                                                 std::string_view key) const {
    auto v = Find(section, key);
    if (!v) return {};
    return SplitTokenList(*v, utf8_);
}
