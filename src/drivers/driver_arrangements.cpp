#include "drivers/driver_arrangements.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <fstream>
#include <sstream>

#include "drivers/driver_keys.h"
#include "model/safe_file.h"
#include "model/text.h"
#include "rom/layout_notation.h"

namespace {

std::string SectionName(int number) { return "Arrange" + std::to_string(number); }

std::string List(const std::vector<int32_t>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? " " : "") + std::to_string(values[i]);
    return out;
}

// A whole number of the section, `low` to `high`; false when it is not one.
bool Whole(const DriverKeys& keys, const std::string& section, const char* key, int64_t low, int64_t high,
           int64_t& out) {
    std::vector<int32_t> value;
    const std::optional<std::string_view> text = keys.Find(section, key);
    if (!text || !ReadNumberList(*text, 1, value) || value.size() != 1 || value[0] < low || value[0] > high)
        return false;
    out = value[0];
    return true;
}

StoredArrangement ReadOne(const DriverKeys& keys, int number, int banks) {
    StoredArrangement s;
    s.number = number;
    Arrangement& a = s.arrangement;
    const std::string section = SectionName(number);
    SetArrangementName(a, keys.String(section, "name", ""));
    int64_t bank = 0, base = 0, columns = 0, rows = 0;
    if (!Whole(keys, section, "bank", 1, std::max(banks, 1), bank) || bank > banks) {
        s.problem = "bank " + keys.String(section, "bank", "missing") + " of " + std::to_string(banks);
        return s;
    }
    a.bank = static_cast<int>(bank - 1);
    if (!Whole(keys, section, "base", INT32_MIN, INT32_MAX, base)) return s.problem = "no base sprite", s;
    a.base = static_cast<int32_t>(base);
    if (!Whole(keys, section, "columns", 1, kMaxArrangementSide, columns) ||
        !Whole(keys, section, "rows", 1, kMaxArrangementSide, rows))
        return s.problem = "columns and rows must be 1 to 512", s;
    a.columns = static_cast<int>(columns);
    a.rows = static_cast<int>(rows);
    a.colcodes = DefaultColumnCodes(a.columns);
    a.rowcodes = DefaultRowCodes(a.rows, a.columns);
    if (std::optional<std::string_view> text = keys.Find(section, "colcodes"))
        if (!ReadNumberList(*text, kMaxArrangementSide, a.colcodes) || a.colcodes.size() != static_cast<size_t>(a.columns))
            return s.problem = "colcodes: one number per column", s;
    if (std::optional<std::string_view> text = keys.Find(section, "rowcodes"))
        if (!ReadNumberList(*text, kMaxArrangementSide, a.rowcodes) ||
            a.rowcodes.size() != static_cast<size_t>(a.rows))
            return s.problem = "rowcodes: one number per row", s;
    return s;
}

bool SameArrangement(const Arrangement& a, const Arrangement& b) {
    return a.bank == b.bank && a.base == b.base && a.columns == b.columns && a.rows == b.rows &&
           a.colcodes == b.colcodes && a.rowcodes == b.rowcodes && a.name == b.name;
}

std::string ReadText(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream buffer;
    if (ok) buffer << in.rdbuf();
    return buffer.str();
}

// Section `section` of the driver text holds exactly `keys` (written after
// its header, its other lines and comments kept), or is added at the end.
// Each "[name]" header and "key = value" line is told as the reader tells
// it; every other line stays as it is.
std::string WithSection(const std::string& text, const std::string& section,
                        const std::vector<std::pair<std::string, std::string>>& keys) {
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string block;
    for (const auto& [key, value] : keys) block += key + " = " + value + eol;
    std::string out;
    bool inside = false, done = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, next - pos);
        pos = next;
        std::string body = line;
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
        const size_t first = body.find_first_not_of(" \t");
        const std::string trimmed = first == std::string::npos ? "" : body.substr(first);
        if (!trimmed.empty() && trimmed[0] == '[') {
            const size_t close = trimmed.find(']');
            const std::string name = trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            inside = !done && EqualsFolded(name, section);
            out += line;
            if (inside) {
                if (out.back() != '\n') out += eol;
                out += block;
                done = true;
            }
            continue;
        }
        if (inside && !trimmed.empty() && trimmed[0] != '#') {
            const size_t eq = trimmed.find('=');
            std::string key = trimmed.substr(0, eq);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
            const bool ours = std::any_of(keys.begin(), keys.end(), [&](const auto& kv) { return EqualsFolded(kv.first, key); });
            if (ours) continue;
        }
        out += line;
    }
    if (!done) {
        if (!out.empty() && out.back() != '\n') out += eol;
        out += eol + "[" + section + "]" + eol + block;
    }
    return out;
}

// The one place that writes an arrangement's section: the new text is read
// back with the driver reader and must give `meant` as section `number`
// before it goes over the file.
bool WriteArrangementSection(const std::string& path, const std::string& text, int number, const Arrangement& meant,
                             int banks, std::string& error) {
    const std::string updated = WithSection(text, SectionName(number), ArrangementKeys(meant));
    DriverKeys after;
    after.Parse(updated);
    const StoredArrangement back = ReadOne(after, number, banks);
    if (!back.problem.empty() || !SameArrangement(back.arrangement, meant)) {
        error = path + " would not read back with the arrangement: " +
                (back.problem.empty() ? "it reads otherwise" : back.problem);
        return false;
    }
    if (WriteFileSafely(path, updated) != SafeWriteResult::Ok) return error = "Cannot write " + path, false;
    return true;
}

}  // namespace

std::vector<StoredArrangement> ReadArrangements(const DriverKeys& keys, int banks) {
    std::vector<StoredArrangement> list;
    for (int n = 1; n <= kMaxArrangements; ++n) {
        const std::string section = SectionName(n);
        if (!keys.Find(section, "bank") && !keys.Find(section, "name") && !keys.Find(section, "columns")) continue;
        list.push_back(ReadOne(keys, n, banks));
    }
    return list;
}

std::vector<StoredArrangement> ReadArrangements(const std::string& path, int banks) {
    DriverKeys keys;
    if (!keys.Load(path)) return {};
    return ReadArrangements(keys, banks);
}

const StoredArrangement* FindArrangement(const std::vector<StoredArrangement>& list, const std::string& which) {
    const bool digits = !which.empty() && which.size() < 10 &&
                        std::all_of(which.begin(), which.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const int n = std::stoi(which);
        for (const StoredArrangement& s : list)
            if (s.number == n) return &s;
        return nullptr;
    }
    for (const StoredArrangement& s : list)
        if (s.arrangement.name == which) return &s;
    for (const StoredArrangement& s : list)
        if (EqualsFolded(s.arrangement.name, which)) return &s;
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> ArrangementKeys(const Arrangement& a) {
    return {{"name", a.name},
            {"bank", std::to_string(a.bank + 1)},
            {"base", std::to_string(a.base)},
            {"columns", std::to_string(a.columns)},
            {"rows", std::to_string(a.rows)},
            {"colcodes", List(a.colcodes)},
            {"rowcodes", List(a.rowcodes)}};
}

bool SaveArrangementToDriver(const std::string& path, const Arrangement& a, int banks, int& number,
                             std::string& error) {
    if (a.name.empty()) return error = "An arrangement needs a name to be kept", false;
    bool ok = false;
    const std::string text = ReadText(path, ok);
    if (!ok) return error = "Cannot read " + path, false;
    DriverKeys keys;
    keys.Parse(text);
    const std::vector<StoredArrangement> list = ReadArrangements(keys, banks);
    number = 0;
    for (const StoredArrangement& s : list)
        if (EqualsFolded(s.arrangement.name, a.name)) number = s.number;
    if (!number) {
        number = list.empty() ? 1 : list.back().number + 1;
        if (number > kMaxArrangements)
            return error = path + " holds arrangement " + std::to_string(kMaxArrangements) + ", the last one a driver can",
                   false;
    }
    return WriteArrangementSection(path, text, number, a, banks, error);
}
