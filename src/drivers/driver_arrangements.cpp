/*
 * Reads the numbered arrangement sections of a driver file and writes one back. A section that
 * cannot be used stays in the list with its `problem` set, so its number still counts as taken
 * when a new one is chosen. Saving loads the file into a DriverFileEdit, picks the section, sets
 * its keys and commits with a check that reads the outcome back through the same ReadOne. Banks
 * count from 1 in the file and from 0 in an Arrangement.
 */
#include "drivers/driver_arrangements.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "drivers/driver_writer.h"
#include "model/text.h"
#include "rom/layout_notation.h"

namespace {

std::string SectionName(int number) { return "Arrange" + std::to_string(number); }

std::string List(const std::vector<int32_t>& values) {
    std::string out;
    // {0, 16, 32} becomes "0 16 32", and an empty list an empty text.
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
    // Written only on success, so a caller's variable keeps its start value after a failure.
    out = value[0];
    return true;
}

// Stops at the first problem, leaving the fields after it at their defaults; only an entry with an
// empty `problem` is complete.
StoredArrangement ReadOne(const DriverKeys& keys, int number, int banks) {
    StoredArrangement s;
    s.number = number;
    Arrangement& a = s.arrangement;
    const std::string section = SectionName(number);
    SetArrangementName(a, keys.String(section, "name", ""));
    int64_t bank = 0, base = 0, columns = 0, rows = 0;
    // std::max keeps the range from being 1 to 0 in a game without banks. Bank 1 then passes
    // Whole, and the second test refuses it.
    if (!Whole(keys, section, "bank", 1, std::max(banks, 1), bank) || bank > banks) {
        s.problem = "bank " + keys.String(section, "bank", "missing") + " of " + std::to_string(banks);
        return s;
    }
    a.bank = static_cast<int>(bank - 1);
    // The comma sets the problem first and then returns `s`; the returns below work the same way.
    // A negative base is allowed.
    if (!Whole(keys, section, "base", INT32_MIN, INT32_MAX, base)) return s.problem = "no base sprite", s;
    a.base = static_cast<int32_t>(base);
    // The message spells the limit out, so it has to change along with kMaxArrangementSide.
    if (!Whole(keys, section, "columns", 1, kMaxArrangementSide, columns) ||
        !Whole(keys, section, "rows", 1, kMaxArrangementSide, rows))
        return s.problem = "columns and rows must be 1 to 512", s;
    a.columns = static_cast<int>(columns);
    a.rows = static_cast<int>(rows);
    // The defaults are sized by columns and rows, so both must be known first. They stand when the
    // file has no list of its own.
    a.colcodes = DefaultColumnCodes(a.columns);
    a.rowcodes = DefaultRowCodes(a.rows, a.columns);
    // A list that is present must fit exactly: with 4 columns, "0 1 2" is a problem and is not
    // filled up from the defaults.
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

}  // namespace

std::vector<StoredArrangement> ReadArrangements(const DriverKeys& keys, int banks) {
    std::vector<StoredArrangement> list;
    for (int n = 1; n <= kMaxArrangements; ++n) {
        const std::string section = SectionName(n);
        // One of the three keys is enough to make a section count, and gaps are passed over:
        // sections 1 and 3 give two entries numbered 1 and 3. The list thus comes out in rising
        // order of number, which SaveArrangementToDriver relies on.
        if (!keys.Find(section, "bank") && !keys.Find(section, "name") && !keys.Find(section, "columns")) continue;
        list.push_back(ReadOne(keys, n, banks));
    }
    return list;
}

std::vector<StoredArrangement> ReadArrangements(const std::string& path, int banks) {
    DriverKeys keys;
    // A file that cannot be loaded gives the same empty list as one without arrangements.
    if (!keys.Load(path)) return {};
    return ReadArrangements(keys, banks);
}

const StoredArrangement* FindArrangement(const std::vector<StoredArrangement>& list, const std::string& which) {
    // Up to nine digits are taken as a number, which std::stoi can hold, and never fall back to
    // names: "12" finds nothing without section 12, even if an arrangement is called "12". The
    // result points into `list` and lasts only as long as it does.
    const bool digits = !which.empty() && which.size() < 10 &&
                        std::all_of(which.begin(), which.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const int n = std::stoi(which);
        for (const StoredArrangement& s : list)
            if (s.number == n) return &s;
        return nullptr;
    }
    // Exact names go first, so "Boss" and "boss" can both be reached when a file holds the two.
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
    DriverFileEdit edit;
    if (!edit.Load(path, error)) return false;
    const std::vector<StoredArrangement> list = ReadArrangements(edit.Before(), banks);
    number = 0;
    // Case is ignored, so saving "boss" replaces "Boss". Where several sections match, the last
    // one is taken.
    for (const StoredArrangement& s : list)
        if (EqualsFolded(s.arrangement.name, a.name)) number = s.number;
    if (!number) {
        // The last entry has the highest number, and gaps are not filled: 1 and 3 lead to 4.
        number = list.empty() ? 1 : list.back().number + 1;
        if (number > kMaxArrangements)
            return error = path + " holds arrangement " + std::to_string(kMaxArrangements) + ", the last one a driver can",
                   false;
    }
    // Key by key, so a key of the section that is not one of these stays.
    const std::string section = SectionName(number);
    for (const auto& [key, value] : ArrangementKeys(a)) edit.SetKey(section, key, value);
    GameDriverRecord before;
    std::string unused;
    // Remembers whether the game could be read before the change, so a file that already failed to
    // read does not block the save by failing again.
    const bool readBefore = ReadBackModel(edit.Before(), before, unused);
    ReleaseModel(before);
    const int n = number;
    auto check = [&](const DriverKeys& after, std::string& reason) {
        // The loader reads the file as well as before; the section reads as meant.
        GameDriverRecord game;
        const bool read = ReadBackModel(after, game, reason);
        ReleaseModel(game);
        if (readBefore && !read) return false;
        const StoredArrangement back = ReadOne(after, n, banks);
        if (!back.problem.empty()) return reason = back.problem, false;
        // The name is compared exactly here, case included, unlike in the search for the section.
        if (!SameArrangement(back.arrangement, a)) return reason = "it reads otherwise", false;
        return true;
    };
    return edit.Commit("the arrangement", check, error);
}
