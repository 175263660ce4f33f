/*
 * Parses a graphics layout written as C source into numbers, with smaller helpers for number lists
 * and comments. A Reader walks the text by recursive descent and yields Values in which a fraction
 * of the image may still be open. ReadLayoutNotation first reads the eight members for their
 * syntax and then turns them into numbers, because a total given as a fraction needs the
 * increment, which comes last in the text. ReadNumberList uses the same Reader without an image,
 * while WithoutLineComments works on the raw characters.
 */
#include "rom/layout_notation.h"
#include "model/text.h"

#include <cctype>
#include <limits>
#include <numeric>
#include <vector>

#include "rom/layout_fields.h"

namespace {

// Indexed by the member's place in the text: 0 to 3 are single expressions, 4 to 6 lists, 7 the
// increment. The reading loop depends on this order.
constexpr const char* kMemberNames[] = {"width",     "height",    "total",     "planes",
                                        "plane offsets", "x offsets", "y offsets", "increment"};
constexpr int kMembers = 8;

// A value of the notation: a constant plus, at most, one fraction of the
// image's size in bits (RGN_FRAC), which is resolved once the member is known.
struct Value {
    // The value is constant plus num / den of the image's bits; num and den count only when
    // hasFrac is set, and den stays above 0.
    int64_t constant = 0;
    bool hasFrac = false;
    int64_t num = 0, den = 1;
};

// Magnitudes beyond this are refused before they can overflow.
constexpr int64_t kLimit = int64_t{1} << 40;

// Brackets and signs nest at most this deep: each level is a call of the
// reader, so a text of thousands of "(" must not exhaust the stack.
constexpr int kMaxNesting = 64;

// Expr calls Term, Term calls Unary, and Unary calls Expr again for brackets; p_ is the next
// unread character. The grammar's readers return false on failure and mark it in ok_, which
// nothing sets back to true.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool Fail() { return ok_ = false; }
    bool ok() const { return ok_; }
    bool TooDeep() const { return tooDeep_; }

    void Skip() {
        for (;;) {
            while (p_ < s_.size() && isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
            if (s_.compare(p_, 2, "//") == 0) {
                while (p_ < s_.size() && s_[p_] != '\n') ++p_;
            } else if (s_.compare(p_, 2, "/*") == 0) {
                size_t end = s_.find("*/", p_ + 2);
                p_ = end == std::string_view::npos ? s_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    bool Accept(char c) {
        Skip();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool Expect(char c) { return Accept(c) || Fail(); }
    bool AtEnd() {
        Skip();
        return p_ >= s_.size();
    }
    // Gives a zero character at the end of the text, which is no digit or operator, so callers
    // need no separate test.
    char Peek() {
        Skip();
        return p_ < s_.size() ? s_[p_] : '\0';
    }

    // Moves to just after the first opening brace.
    bool SkipToBrace() {
        while (p_ < s_.size()) {
            Skip();
            if (p_ >= s_.size()) break;
            if (s_[p_] == '{') {
                ++p_;
                return true;
            }
            ++p_;
        }
        return Fail();
    }

    std::string Identifier() {
        Skip();
        size_t start = p_;
        while (p_ < s_.size() && (isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_')) ++p_;
        return std::string(s_.substr(start, p_ - start));
    }

    // Unary calls this only when a digit is next, so there is a character to look at. "0x1F" gives
    // 31, "017" gives 15, and "09" fails because 9 is no octal digit.
    bool Number(int64_t& v) {
        Skip();
        size_t start = p_;
        int base = 10;
        if (s_.compare(p_, 2, "0x") == 0 || s_.compare(p_, 2, "0X") == 0) {
            base = 16;
            p_ += 2;
        } else if (s_[p_] == '0' && p_ + 1 < s_.size() && isdigit(static_cast<unsigned char>(s_[p_ + 1]))) {
            base = 8;  // as in C
        }
        v = 0;
        size_t digits = p_;
        while (p_ < s_.size()) {
            int c = static_cast<unsigned char>(FoldCase(s_[p_]));
            int d = isdigit(c) ? c - '0' : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) break;
            if (d >= base) return Fail();
            v = v * base + d;
            // Checked after each digit: v is at most 2^40 before the next step, so v * 16 + 15
            // still fits in 64 bits.
            if (v > kLimit) return Fail();
            ++p_;
        }
        if (p_ == digits) {
            p_ = start;
            return Fail();
        }
        // C suffixes of unsigned and long constants.
        while (p_ < s_.size() && (s_[p_] == 'u' || s_[p_] == 'U' || s_[p_] == 'l' || s_[p_] == 'L')) ++p_;
        return true;
    }

    // expr := term (('+' | '-') term)*
    bool Expr(Value& v) {
        if (!Term(v)) return false;
        for (;;) {
            char c = Peek();
            if (c != '+' && c != '-') return true;
            ++p_;
            Value r;
            if (!Term(r)) return false;
            if (c == '-') {
                if (r.hasFrac) return Fail();
                r.constant = -r.constant;
            }
            if (v.hasFrac && r.hasFrac) {
                // Fractions add only over one denominator: 1/3 and 1/3 make 2/3, while 1/4 and 1/2
                // are refused.
                if (v.den != r.den) return Fail();
                v.num += r.num;
                if (v.num > kLimit) return Fail();
            } else if (r.hasFrac) {
                v.hasFrac = true;
                v.num = r.num;
                v.den = r.den;
            }
            v.constant += r.constant;
            if (v.constant > kLimit || v.constant < -kLimit) return Fail();
        }
    }

    // term := unary (('*' | '/' | '%') unary)*
    bool Term(Value& v) {
        if (!Unary(v)) return false;
        for (;;) {
            char c = Peek();
            if (c != '*' && c != '/' && c != '%') return true;
            ++p_;
            Value r;
            if (!Unary(r)) return false;
            if (v.hasFrac || r.hasFrac) return Fail();
            if (c == '*') {
                // Tests the product by division before it is made: 2^30 * 2^11 is refused because
                // 2^30 exceeds 2^40 / 2^11 = 2^29.
                if (r.constant != 0 && (v.constant > kLimit / std::max<int64_t>(1, r.constant < 0 ? -r.constant : r.constant) ||
                                        v.constant < -kLimit / std::max<int64_t>(1, r.constant < 0 ? -r.constant : r.constant)))
                    return Fail();
                v.constant *= r.constant;
            } else {
                // Both work as in C, rounding toward zero: -7 / 2 is -3 and -7 % 2 is -1.
                if (r.constant == 0) return Fail();
                v.constant = c == '/' ? v.constant / r.constant : v.constant % r.constant;
            }
        }
    }

    // One level deeper for as long as it lives.
    struct Level {
        explicit Level(Reader& r) : r_(r) { ++r_.depth_; }
        ~Level() { --r_.depth_; }
        Reader& r_;
    };

    bool Unary(Value& v) {
        Level level(*this);
        // Brackets, signs and the terms of RGN_FRAC all come through here, so one count covers
        // them. tooDeep_ is kept apart from ok_ so that the caller can give this case its own
        // message.
        if (depth_ > kMaxNesting) {
            tooDeep_ = true;
            return Fail();
        }
        if (Accept('-')) {
            if (!Unary(v) || v.hasFrac) return Fail();
            v.constant = -v.constant;
            return true;
        }
        if (Accept('+')) return Unary(v);
        if (Accept('(')) return Expr(v) && Expect(')');
        char c = Peek();
        if (isdigit(static_cast<unsigned char>(c))) {
            v = Value();
            return Number(v.constant);
        }
        std::string name = Identifier();
        if (name == "RGN_FRAC") {
            Value n, d;
            if (!Expect('(') || !Expr(n) || !Expect(',') || !Expr(d) || !Expect(')')) return Fail();
            if (n.hasFrac || d.hasFrac || d.constant <= 0 || n.constant < 0 || n.constant > d.constant)
                return Fail();
            // Kept in lowest terms, so that large terms of a plain fraction
            // do not overflow when the image's size is multiplied in.
            const int64_t common = std::gcd(n.constant, d.constant);
            // RGN_FRAC(2,4) is kept as 1/2. For n = 0 the gcd is d, which gives 0/1.
            v = Value();
            v.hasFrac = true;
            v.num = n.constant / common;
            v.den = d.constant / common;
            return true;
        }
        return Fail();
    }

    // item := STEPn(start, step) | expr; appends its values to `out`,
    // refused once `out` would hold more than `max`.
    bool Item(std::vector<Value>& out, size_t max) {
        Skip();
        // Identifier also takes digits and RGN_FRAC, so when no STEP name is found the text is
        // read again from here as an expression.
        size_t mark = p_;
        std::string name = Identifier();
        int count = 0;
        if (name == "STEP2") count = 2;
        else if (name == "STEP4") count = 4;
        else if (name == "STEP8") count = 8;
        else if (name == "STEP16") count = 16;
        else if (name == "STEP32") count = 32;
        if (count) {
            Value start, step;
            if (!Expect('(') || !Expr(start) || !Expect(',') || !Expr(step) || !Expect(')')) return false;
            // Only the start may hold a fraction: STEP4(RGN_FRAC(1,2),8) is half the image plus 0,
            // 8, 16 and 24.
            if (step.hasFrac) return Fail();
            for (int i = 0; i < count; ++i) {
                Value v = start;
                v.constant += step.constant * i;
                out.push_back(v);
            }
        } else {
            p_ = mark;
            Value v;
            if (!Expr(v)) return false;
            out.push_back(v);
        }
        // Counted after the item is added, so `out` can exceed max by up to 32 values before the
        // failure.
        return out.size() <= max || Fail();
    }

    // list := '{' [item (',' item)* [',']] '}'
    bool List(std::vector<Value>& out) {
        // The cap below is the same for the three lists; ReadLayoutNotation compares the exact
        // counts later. "{}" is an empty list, and a comma before the closing brace is allowed.
        if (!Expect('{')) return false;
        if (Accept('}')) return true;
        for (;;) {
            if (!Item(out, static_cast<size_t>(kMaxSpriteSide))) return false;
            if (Accept(',')) {
                if (Accept('}')) return true;
                continue;
            }
            return Expect('}');
        }
    }

    // A list typed into a field or written in a driver file: items apart by
    // commas or blanks, in braces or not.
    bool LooseList(std::vector<Value>& out, size_t max) {
        const bool braced = Accept('{');
        for (;;) {
            // A braced list ends at its closing brace, with nothing after it; any other ends with
            // the text. Each turn reads an item or fails, so the loop ends.
            if (braced ? Accept('}') : AtEnd()) return AtEnd() || Fail();
            if (!Item(out, max)) return false;
            Accept(',');
        }
    }

private:
    std::string_view s_;
    size_t p_ = 0;
    bool ok_ = true;
    int depth_ = 0;
    bool tooDeep_ = false;
};

// n/d of the image's bits; false when the product does not fit.
bool FracOfImage(int64_t bits, int64_t num, int64_t den, int64_t& out) {
    // Multiplied before dividing to lose less to rounding: 2/3 of 8 bits is 16 / 3 = 5, where
    // dividing first would give 4.
    int64_t product = 0;
    if (__builtin_mul_overflow(bits, num, &product)) return false;
    out = product / den;
    return true;
}

bool Resolve(const Value& v, int64_t imageBits, int32_t& out) {
    int64_t r = v.constant;
    if (v.hasFrac) {
        int64_t part = 0;
        if (!FracOfImage(imageBits, v.num, v.den, part)) return false;
        r += part;
    }
    if (r < 0 || r > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(r);
    return true;
}

bool Plain(const Value& v, int64_t low, int64_t high, int32_t& out) {
    if (v.hasFrac || v.constant < low || v.constant > high) return false;
    out = static_cast<int32_t>(v.constant);
    return true;
}

}  // namespace

bool ReadLayoutNotation(std::string_view text, int64_t imageBytes, NotationLayout& out,
                        std::string& error) {
    Reader in(text);
    NotationLayout layout;
    // Without an image the size counts as 0: a fraction in a list then adds nothing, and a total
    // given as a fraction fails for being below 1.
    const int64_t imageBits = imageBytes > 0 ? imageBytes * 8 : 0;
    int member = 0;
    auto fail = [&](int m) {
        error = std::string("Cannot read the ") + (m < kMembers ? kMemberNames[m] : "end of the layout");
        return false;
    };

    if (!in.SkipToBrace()) return fail(0);
    Value scalar[4];
    std::vector<Value> lists[3];
    Value increment;
    for (member = 0; member < kMembers; ++member) {
        if (member > 0 && !in.Expect(',')) return fail(member);
        bool ok = member < 4 ? in.Expr(scalar[member])
                 : member < 7 ? in.List(lists[member - 4])
                              : in.Expr(increment);
        // Asked before the general failure, whose message would name only the member and not the
        // reason.
        if (in.TooDeep()) {
            error = "Brackets nest deeper than " + std::to_string(kMaxNesting) + " levels";
            return false;
        }
        if (!ok || !in.ok()) return fail(member);
    }
    in.Accept(',');
    if (!in.Expect('}')) return fail(kMembers);
    in.Accept(';');
    if (!in.AtEnd()) return fail(kMembers);

    // The numbers themselves, member by member in order.
    if (!Plain(scalar[0], 1, kMaxSpriteSide, layout.width)) return fail(0);
    if (!Plain(scalar[1], 1, kMaxSpriteSide, layout.height)) return fail(1);
    int32_t inc = 0;
    // Checked before the total, although it stands last in the text: a total given as a fraction
    // divides by it, and the lower bound of 1 keeps that divisor from being 0.
    if (!Plain(increment, 1, std::numeric_limits<int32_t>::max(), inc)) return fail(7);
    const Value& total = scalar[2];
    int64_t t = total.constant;
    if (total.hasFrac) {
        // A total is a count or a fraction, not a sum of both. An image of 8192 bytes has 65536
        // bits, which at an increment of 256 is 256 sprites, so RGN_FRAC(1,2) gives 128.
        if (total.constant != 0) return fail(2);
        if (!FracOfImage(imageBits / inc, total.num, total.den, t)) return fail(2);
    }
    // The total before anything is computed from it: a bank's pixels and
    // the image bound it.
    if (t < 1 || t > std::numeric_limits<int32_t>::max()) return fail(2);
    if (std::string problem = TotalProblem(layout.width, layout.height, t, inc, imageBytes); !problem.empty()) {
        error = problem;
        return false;
    }
    layout.total = static_cast<int32_t>(t);
    if (!Plain(scalar[3], 1, kMaxPlanes, layout.decode.planes)) {
        error = "Planes must be 1 to " + std::to_string(kMaxPlanes);
        return false;
    }
    const size_t counts[3] = {static_cast<size_t>(layout.decode.planes), static_cast<size_t>(layout.width),
                              static_cast<size_t>(layout.height)};
    int32_t* targets[3] = {layout.decode.planeoffsets, layout.decode.xoffsets, layout.decode.yoffsets};
    for (int i = 0; i < 3; ++i) {
        // The count must match before anything is stored, since this also keeps the writes below
        // inside the fixed arrays.
        if (lists[i].size() != counts[i]) return fail(4 + i);
        for (size_t k = 0; k < counts[i]; ++k)
            if (!Resolve(lists[i][k], imageBits, targets[i][k])) return fail(4 + i);
    }
    layout.decode.charincrement = inc;
    layout.decode.start = 0;
    out = layout;
    error.clear();
    return true;
}

std::string WithoutLineComments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inBlock = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Block comments are copied whole, so that a "//" inside one does not cut off its end.
        if (inBlock) {
            if (text.compare(i, 2, "*/") == 0) {
                out += "*/";
                ++i;
                inBlock = false;
            } else {
                out += text[i];
            }
        } else if (text.compare(i, 2, "/*") == 0) {
            out += "/*";
            ++i;
            inBlock = true;
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            // The loop above stopped on the line end, which the for statement steps over next, so
            // it is written here.
            if (i < text.size()) out += '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

bool ReadNumberList(std::string_view text, size_t maxCount, std::vector<int32_t>& out) {
    Reader in(text);
    std::vector<Value> values;
    if (!in.LooseList(values, maxCount) || !in.ok()) return false;
    std::vector<int32_t> numbers;
    numbers.reserve(values.size());
    for (const Value& v : values) {
        int32_t n = 0;
        // There is no image here, so a value with RGN_FRAC is refused; negative numbers are
        // allowed.
        if (!Plain(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), n)) return false;
        numbers.push_back(n);
    }
    out = std::move(numbers);
    return true;
}
