/*
 * Decides whether a value is a whole number in full, and words the place of a key for messages.
 * DriverPlace builds its text from the file, section and key, and adds the line only when
 * KeyLineNumber returns something other than 0.
 */
#include "drivers/driver_problems.h"

#include <cctype>

#include "drivers/driver_keys.h"
#include "model/text.h"

namespace {

bool AllOf(std::string_view digits, int (*is)(int)) {
    if (digits.empty()) return false;
    for (char c : digits)
        if (!is(static_cast<unsigned char>(c))) return false;
    return true;
}

int IsOctal(int c) { return c >= '0' && c <= '7'; }

// Drops one sign at most, so "--3" still fails on its second sign.
std::string_view Unsigned(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return text;
}

}  // namespace

bool IsWholeInteger(std::string_view text) {
    text = Unsigned(text);
    // At least one digit must follow the prefix: a bare "0x" falls through to the octal test and
    // fails on the x. A lone "0" passes as decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return AllOf(text.substr(2), isxdigit);
    if (text.size() > 1 && text[0] == '0') return AllOf(text.substr(1), IsOctal);
    return AllOf(text, isdigit);
}

bool IsWholeDecimal(std::string_view text) { return AllOf(Unsigned(text), isdigit); }

int KeyLineNumber(const DriverKeys& keys, std::string_view section, std::string_view key) {
    const auto line = keys.KeyLine(section, key);
    if (!line) return 0;
    const std::string& raw = keys.RawBytes();
    const std::vector<DriverKeys::Span> spans = keys.RawLines(raw);
    if (*line >= spans.size()) return 0;
    // The reader splits at every CR and every LF; an editor sees CR LF as one.
    int number = 1;
    for (size_t i = 0; i < spans[*line].begin && i < raw.size(); ++i)
        if (raw[i] == '\n' || (raw[i] == '\r' && (i + 1 >= raw.size() || raw[i + 1] != '\n'))) ++number;
    return number;
}

std::string DriverPlace(const DriverKeys& keys, const std::string& file, const char* section,
                        const char* key) {
    std::string text = file.empty() ? "" : file + " ";
    text += Format("[%s]", section);
    if (!key) return text;
    text += Format(" %s", key);
    if (const int line = KeyLineNumber(keys, section, key)) text += Format(", line %d", line);
    return text;
}
