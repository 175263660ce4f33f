/*
 * Copies a driver text line by line, rewrites the one line that holds the layout count and puts a
 * new section at the end. The file version loads the whole file, passes it to the text version and
 * writes the result back only when that succeeds. `number` carries the outcome between the two: it
 * starts at 0, and on failure its value decides which error message is given. Text for a brand new
 * driver is built separately but shares the section writer.
 */
#include "drivers/driver_layout_append.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/game_model.h"
#include "model/safe_file.h"

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string List(const std::vector<int32_t>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? " " : "") + std::to_string(values[i]);
    return out;
}

// A blank line, then the "Decode%d" section of `layout`.
std::string SectionText(int number, const DriverLayout& layout, const std::string& eol) {
    std::ostringstream s;
    s << eol << "[Decode" << number << "]" << eol << "width = " << layout.width << eol
      << "height = " << layout.height << eol << "total = " << layout.total << eol
      << "planes = " << layout.planes << eol << "start = " << layout.start << eol
      << "charincrement = " << layout.charincrement << eol << "planeoffsets = " << List(layout.planeoffsets)
      << eol << "xoffsets = " << List(layout.xoffsets) << eol << "yoffsets = " << List(layout.yoffsets)
      << eol;
    return s.str();
}

}  // namespace

bool AppendLayoutToDriverText(const std::string& text, const DriverLayout& layout, std::string& out,
                              int& number) {
    // A single CR LF anywhere makes the added lines end in CR LF; lines already present keep their
    // own ending.
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string result;
    result.reserve(text.size() + 1024);
    std::string section;
    std::vector<std::string> sections;
    bool raised = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // `next` lies past the newline, so `line` carries its own ending and untouched lines are
        // copied byte for byte. A last line without a newline runs to the end of the text.
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(pos, next - pos);
        const std::string body = Trim(line.substr(0, line.find('\n')));
        if (!body.empty() && body[0] == '[') {
            size_t close = body.find(']');
            // A header with no ']' still opens a section, named by the rest of the line.
            section = close == std::string::npos ? body.substr(1) : body.substr(1, close - 1);
            sections.push_back(section);
        } else if (!raised && strcasecmp(section.c_str(), "Layout") == 0 && !body.empty() &&
                   body[0] != '#') {
            size_t eq = line.find('=');
            if (eq != std::string::npos && strcasecmp(Trim(line.substr(0, eq)).c_str(), "GfxDecodes") == 0) {
                const std::string value = Trim(line.substr(eq + 1, line.find('\n') - eq - 1));
                char* stop = nullptr;
                // Base 0 reads "0x10" as 16 and "010" as 8. The number must fill the whole value:
                // "2 # two" stops at the space and is refused, with `number` not yet set.
                long count = strtol(value.c_str(), &stop, 0);
                if (value.empty() || *stop != '\0' || count < 1) return false;
                // The reader refuses a driver of more layouts than it holds.
                number = static_cast<int>(std::min<long>(count, kMaxLayouts)) + 1;
                // `number` is set before this return so that the caller can tell a full driver
                // from a missing count. The clamp above keeps the addition within int even for a
                // huge count.
                if (number > kMaxLayouts) return false;
                // The line is rebuilt from its part up to '=', so its ending has to be noted first
                // and put back: "GfxDecodes=3" with CR LF becomes "GfxDecodes= 4" with CR LF.
                const bool crlf = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0;
                const bool lf = !line.empty() && line.back() == '\n';
                line = line.substr(0, eq + 1) + " " + std::to_string(number) + (crlf ? "\r\n" : lf ? "\n" : "");
                raised = true;
            }
        }
        result += line;
        pos = next;
    }
    if (!raised) return false;
    // The reader takes the first section of a name, so one of the new
    // layout's number left in the file would be read instead of the new one.
    const std::string added = "Decode" + std::to_string(number);
    for (const std::string& name : sections)
        if (strcasecmp(name.c_str(), added.c_str()) == 0) return false;
    // The section text opens with a line ending meant as a blank line; after an unfinished last
    // line it would only finish that line.
    if (!result.empty() && result.back() != '\n') result += eol;
    out = result + SectionText(number, layout, eol);
    return true;
}

std::string NewDriverText(const std::string& description, const DriverLayout& layout, int orientation,
                          const std::vector<PlainRomEntry>& roms) {
    std::ostringstream s;
    s << "[General]\nDescription = " << description << "\n\n[Layout]\nGfxDecodes = 1\nOrientation = "
      << orientation << "\n" << SectionText(1, layout, "\n") << "\n[GraphicsRoms]\n";
    // Each offset is the sum of the sizes before it: sizes 65536 and 32768 give Rom1 at 0 and Rom2
    // at 65536.
    int64_t offset = 0;
    for (size_t i = 0; i < roms.size(); ++i) {
        s << "Rom" << i + 1 << " = " << offset << " " << roms[i].size << " " << roms[i].name << "\n";
        offset += roms[i].size;
    }
    return s.str();
}

bool AppendLayoutToDriverFile(const std::string& path, const DriverLayout& layout, int& number,
                              std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot read " + path;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string updated;
    number = 0;
    if (!AppendLayoutToDriverText(buffer.str(), layout, updated, number)) {
        if (number > kMaxLayouts)
            error = path + " holds " + std::to_string(kMaxLayouts) + " layouts, the most a driver can";
        else if (number > 0)
            error = path + " has a section [Decode" + std::to_string(number) + "] already";
        else
            error = "No layout count in " + path;
        return false;
    }
    if (WriteFileSafely(path, updated) != SafeWriteResult::Ok) {
        error = "Cannot write " + path;
        return false;
    }
    return true;
}
