#include "rom/layout_reach.h"

#include <algorithm>
#include <vector>

namespace {

int64_t Lowest(const std::vector<int32_t>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
int64_t Highest(const std::vector<int32_t>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The first n from 0 for which first + n * step >= limit (step > 0), as a
// count clamped to 0 .. total.
int64_t FirstReaching(int64_t first, int64_t step, int64_t limit, int64_t total) {
    if (first >= limit) return 0;
    return std::min(total, (limit - first + step - 1) / step);
}

}  // namespace

int64_t SpritesOutsideImage(const DriverLayout& l, int64_t imageBytes) {
    const int64_t total = std::max<int64_t>(l.total, 0);
    if (total == 0) return 0;
    const int64_t base = int64_t{l.start} * 8;
    // Sprite n reads bits from low + n * inc to high + n * inc.
    const int64_t low = base + Lowest(l.planeoffsets) + Lowest(l.xoffsets) + Lowest(l.yoffsets);
    const int64_t high = base + Highest(l.planeoffsets) + Highest(l.xoffsets) + Highest(l.yoffsets);
    const int64_t end = imageBytes * 8, inc = l.charincrement;
    if (inc == 0) return low < 0 || high >= end ? total : 0;
    // Inside: low + n * inc >= 0 and high + n * inc < end. Counted for a
    // rising increment; a falling one is the same read from the last sprite.
    const int64_t step = inc > 0 ? inc : -inc;
    const int64_t lowFirst = inc > 0 ? low : low + (total - 1) * inc;
    const int64_t highFirst = inc > 0 ? high : high + (total - 1) * inc;
    // Sprites (in rising order) whose high bit reaches the end, and whose
    // low bit is still before 0.
    const int64_t pastEnd = total - FirstReaching(highFirst, step, end, total);
    const int64_t beforeStart = FirstReaching(lowFirst, step, 0, total);
    return std::min(total, pastEnd + beforeStart);
}
