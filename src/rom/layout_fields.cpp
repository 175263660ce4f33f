/*
 * Turns the texts a user types for a graphics layout into numbers and back, and checks them
 * against the model's limits. ReadExplorerFields reads the single numbers first, because planes,
 * width and height say how long each offset list must be, and the total passes TotalProblem before
 * the lists are read. LayoutProblem checks a layout that already holds numbers, without knowing an
 * image. Other functions move a layout between its vectors and the fixed arrays of GfxDecode.
 */
#include "rom/layout_fields.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "model/text.h"
#include "rom/layout_notation.h"

namespace {

// Splits at blanks, commas and tabs and reads each token with ReadFieldNumber, here refusing
// negative numbers. Separators in a row make no empty item: "0,, 8" is the two numbers 0 and 8.
// Reading stops at the first number beyond `count`.
bool ReadList(const std::string& text, size_t count, std::vector<int32_t>& out) {
    out.clear();
    std::string token;
    auto flush = [&]() {
        if (token.empty()) return true;
        int32_t v = 0;
        if (!ReadFieldNumber(token, 0, 0x7fffffff, v)) return false;
        out.push_back(v);
        token.clear();
        return out.size() <= count;
    };
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!flush()) return false;
        } else {
            token += c;
        }
    }
    // The last token has no separator after it, so it is flushed here; a list that is too short
    // fails on the size.
    return flush() && out.size() == count;
}

std::string ListText(const std::vector<int32_t>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? " " : "") + std::to_string(values[i]);
    return out;
}

}  // namespace

bool ReadFieldNumber(const std::string& text, int64_t low, int64_t high, int32_t& out) {
    const char* s = text.c_str();
    while (*s == ' ') ++s;
    // A blank field is refused here, since strtoll would return 0 for it, the same as for a typed
    // zero.
    if (!*s) return false;
    char* end = nullptr;
    // strtoll sets errno only on failure, so an old ERANGE must be cleared to tell an overflow
    // from a good number.
    errno = 0;
    // Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8.
    long long v = strtoll(s, &end, 0);
    if (errno == ERANGE) return false;
    while (*end == ' ') ++end;
    // Text left after the number, as in "12px", is refused. The cast below keeps the value only if
    // low and high lie within 32 bits.
    if (*end || v < low || v > high) return false;
    out = static_cast<int32_t>(v);
    return true;
}

GfxDecode DecodeOf(const DriverLayout& l) {
    GfxDecode decode;
    decode.start = l.start;
    decode.planes = l.planes;
    decode.charincrement = l.charincrement;
    std::copy_n(l.planeoffsets.begin(), std::min<size_t>(l.planeoffsets.size(), kMaxPlaneOffsets),
                decode.planeoffsets);
    std::copy_n(l.xoffsets.begin(), std::min<size_t>(l.xoffsets.size(), kMaxSpriteSide), decode.xoffsets);
    std::copy_n(l.yoffsets.begin(), std::min<size_t>(l.yoffsets.size(), kMaxSpriteSide), decode.yoffsets);
    return decode;
}

GfxBank BankOf(const DriverLayout& l, int orientation) {
    GfxBank bank;
    // An orientation that swaps the axes turns a 16 by 8 layout into a bank 8 wide and 16 high;
    // the total stays the same.
    const bool swap = OrientationSwapsAxes(orientation);
    bank.width = swap ? l.height : l.width;
    bank.height = swap ? l.width : l.height;
    bank.total = l.total;
    return bank;
}

namespace {

std::string BankTotalProblem(int32_t width, int32_t height, int64_t total) {
    const int64_t most = MaxBankTotal(width, height);
    if (total >= 1 && total <= most) return {};
    return Format("Total must be 1 to %lld: a bank holds %lld Mpixels", static_cast<long long>(most),
                  static_cast<long long>(kMaxBankPixels >> 20));
}

}  // namespace

std::string TotalProblem(int32_t width, int32_t height, int64_t total, int32_t increment, int64_t imageBytes) {
    if (std::string problem = BankTotalProblem(width, height, total); !problem.empty()) return problem;
    // Counted from the image's start, so that the start can move through the
    // image under the same total. Without an image there is nothing to count.
    if (imageBytes <= 0) return {};
    const int64_t inside = SpritesInImage(0, increment, imageBytes);
    if (total > inside)
        return Format("Total must be 1 to %lld: the image holds that many", static_cast<long long>(inside));
    return {};
}

// The sides are checked before the total, whose limit is computed from them, and the planes before
// the offset lists, whose length they give. The image's size is not known here, so of the start
// only a negative value is refused.
std::string LayoutProblem(const DriverLayout& l) {
    if (l.width < 1 || l.width > kMaxSpriteSide) return "Width must be 1 to 64";
    if (l.height < 1 || l.height > kMaxSpriteSide) return "Height must be 1 to 64";
    if (l.planes < 1 || l.planes > kMaxPlanes) return Format("Planes must be 1 to %d", kMaxPlanes);
    if (std::string problem = BankTotalProblem(l.width, l.height, l.total); !problem.empty()) return problem;
    if (l.start < 0) return "Start must lie in the image";
    if (l.planeoffsets.size() != static_cast<size_t>(l.planes)) return "Plane offsets: one number per plane";
    if (l.xoffsets.size() != static_cast<size_t>(l.width)) return "X offsets: one number per column";
    if (l.yoffsets.size() != static_cast<size_t>(l.height)) return "Y offsets: one number per row";
    return {};
}

void SetShapeFromNotation(const NotationLayout& read, DriverLayout& l) {
    l.width = read.width;
    l.height = read.height;
    l.total = read.total;
    l.planes = read.decode.planes;
    l.charincrement = read.decode.charincrement;
    // The counts set just above say how much of each fixed array is in use. l.start keeps its
    // value.
    l.planeoffsets.assign(read.decode.planeoffsets, read.decode.planeoffsets + l.planes);
    l.xoffsets.assign(read.decode.xoffsets, read.decode.xoffsets + l.width);
    l.yoffsets.assign(read.decode.yoffsets, read.decode.yoffsets + l.height);
}

bool ReadExplorerFields(const ExplorerFields& f, int64_t imageBytes, ExplorerLayout& out,
                        std::string& message) {
    ExplorerLayout r;
    DriverLayout& l = r.layout;
    // Without an image this is 0, so the only start accepted is 0.
    const int64_t lastByte = std::max<int64_t>(imageBytes - 1, 0);
    if (!ReadFieldNumber(f.width, 1, kMaxSpriteSide, l.width)) return message = "Width must be 1 to 64", false;
    if (!ReadFieldNumber(f.height, 1, kMaxSpriteSide, l.height)) return message = "Height must be 1 to 64", false;
    if (!ReadFieldNumber(f.total, 1, 0x7fffffff, l.total)) return message = "Total must be 1 or more", false;
    if (!ReadFieldNumber(f.planes, 1, kMaxPlanes, l.planes))
        return message = Format("Planes must be 1 to %d", kMaxPlanes), false;
    if (!ReadFieldNumber(f.start, 0, lastByte, l.start)) return message = "Start must lie in the image", false;
    if (!ReadFieldNumber(f.increment, 1, 0x7fffffff, l.charincrement))
        return message = "Increment must be 1 bit or more", false;
    // The total before anything is computed from it.
    message = TotalProblem(l.width, l.height, l.total, l.charincrement, imageBytes);
    if (!message.empty()) return false;
    if (!ReadFieldNumber(f.orientation, 0, 6, r.orientation))
        return message = "Orientation must be 0 to 6", false;
    // The expected lengths are the planes, width and height read above, so the lists must stay
    // after them.
    if (!ReadList(f.planeoffsets, static_cast<size_t>(l.planes), l.planeoffsets))
        return message = "Plane offsets: one number per plane", false;
    if (!ReadList(f.xoffsets, static_cast<size_t>(l.width), l.xoffsets))
        return message = "X offsets: one number per column", false;
    if (!ReadList(f.yoffsets, static_cast<size_t>(l.height), l.yoffsets))
        return message = "Y offsets: one number per row", false;
    out = r;
    message.clear();
    return true;
}

// Lists are joined by blanks, where ReadList splits them, so ReadExplorerFields reads the same
// layout back if it passes the checks there.
ExplorerFields ExplorerFieldsOf(const ExplorerLayout& e) {
    const DriverLayout& l = e.layout;
    ExplorerFields f;
    f.width = std::to_string(l.width);
    f.height = std::to_string(l.height);
    f.total = std::to_string(l.total);
    f.planes = std::to_string(l.planes);
    f.start = std::to_string(l.start);
    f.increment = std::to_string(l.charincrement);
    f.orientation = std::to_string(e.orientation);
    f.planeoffsets = ListText(l.planeoffsets);
    f.xoffsets = ListText(l.xoffsets);
    f.yoffsets = ListText(l.yoffsets);
    return f;
}
