/*
 * Turns two byte arrays into a BPS patch and rebuilds the second from the first with that patch.
 * The writer walks the target once, choosing greedily at each position between a source read, a
 * repeat of the last byte, a copy from elsewhere in the source and a literal. Literals are held
 * back as a pending run and written just before the next action. The applier checks header,
 * checksums and sizes first, then replays the actions in order. Copy offsets are relative to where
 * the previous copy of the same kind ended, so both sides must advance those positions
 * identically.
 */
#include "rom/bps_patch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "rom/rom_crc.h"

namespace {

enum Action : uint64_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

// Equal bytes from a source read or a copy that are fewer than this are
// kept in the literal run instead: a new action and the literal action
// after it cost about as much.
constexpr size_t kMinSourceRead = 3;
constexpr size_t kMinRepeat = 6;
constexpr size_t kMinSourceCopy = 16;
// The source is indexed at every kStride-th position by the 8 bytes there,
// once a run of literal bytes has grown to kProbeAfter: shorter runs cost
// about what a copy would, so scattered small changes never pay for the
// index.
constexpr size_t kStride = 8;
constexpr size_t kProbeAfter = 32;

// Writes seven bits at a time, lowest first, with the high bit marking the last byte. Subtracting
// 1 between bytes gives each value a single encoding: 300 leaves 44 and 2, the 2 becomes 1, and
// the bytes are 2C 81.
void PutNumber(std::vector<uint8_t>& out, uint64_t data) {
    for (;;) {
        const uint8_t x = data & 0x7f;
        data >>= 7;
        if (data == 0) {
            out.push_back(0x80 | x);
            return;
        }
        out.push_back(x);
        data -= 1;
    }
}

// The sign goes in the lowest bit and the magnitude above it, so 3 is written as 6 and -3 as 7.
void PutSigned(std::vector<uint8_t>& out, int64_t delta) {
    PutNumber(out, (static_cast<uint64_t>(delta < 0 ? -delta : delta) << 1) | (delta < 0 ? 1 : 0));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// memcpy allows any alignment. The value is in native byte order, which is enough for comparing
// and hashing within one run.
uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Keeps the top `bits` bits of the product, so `bits` must be at least 1; Index() chooses 10 to
// 22.
size_t Hash(uint64_t key, int bits) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits)); }

// Reads numbers from [pos, end); false once one runs past the end or
// overflows.
class NumberReader {
public:
    NumberReader(const uint8_t* p, size_t pos, size_t end) : p_(p), pos_(pos), end_(end) {}
    bool Number(uint64_t& data) {
        data = 0;
        uint64_t shift = 1;
        for (int i = 0; i < 10; ++i) {
            if (pos_ >= end_) return false;
            const uint8_t x = p_[pos_++];
            data += (x & 0x7f) * shift;
            if (x & 0x80) return true;
            shift <<= 7;
            // Undoes the 1 the writer subtracted before this next byte: 2C 81 reads as 44, plus
            // 128, plus 1 * 128, which is 300.
            data += shift;
        }
        return false;
    }
    bool Signed(int64_t& delta) {
        uint64_t v;
        // Halving the allowed magnitude leaves room to add the delta to a position in memory
        // without overflowing int64_t.
        if (!Number(v) || (v >> 1) > static_cast<uint64_t>(INT64_MAX / 2)) return false;
        delta = static_cast<int64_t>(v >> 1);
        if (v & 1) delta = -delta;
        return true;
    }
    size_t pos() const { return pos_; }
    // Does no bounds check: callers first compare n with what is left before the end.
    void Skip(size_t n) { pos_ += n; }

private:
    const uint8_t* p_;
    size_t pos_, end_;
};

// Serves for one Make() call, which moves the output away. It only points at the source and
// target, so both must outlive it.
class BpsWriter {
public:
    BpsWriter(std::span<const uint8_t> source, std::span<const uint8_t> target)
        : s_(source.data()), t_(target.data()), sn_(source.size()), tn_(target.size()) {}

    std::vector<uint8_t> Make() {
        for (char c : std::string_view("BPS1")) out_.push_back(static_cast<uint8_t>(c));
        PutNumber(out_, sn_);
        PutNumber(out_, tn_);
        PutNumber(out_, 0);
        size_t t = 0, nextProbe = 0;
        while (t < tn_) {
            size_t n = SameAt(t);
            // A match of one or two bytes is worth taking only at the very end of the target,
            // where no new literal action has to follow it.
            if (n >= kMinSourceRead || (n > 0 && t + n == tn_)) {
                Literals(t);
                Put(kSourceRead, n);
                t += n;
                continue;
            }
            n = RepeatAt(t);
            if (n >= kMinRepeat) {
                Literals(t);
                Put(kTargetCopy, n);
                // The copy starts at the byte before t and runs into its own output. With
                // targetPos_ at 0, a run of 20 at t = 10 writes delta 9 and leaves targetPos_ at
                // 29.
                PutSigned(out_, static_cast<int64_t>(t - 1) - static_cast<int64_t>(targetPos_));
                targetPos_ = t - 1 + n;
                t += n;
                continue;
            }
            // Literals count as pending only if they end right at t; after any other action the
            // run is empty and this is 0.
            const size_t pending = literalEnd_ == t ? t - literalStart_ : 0;
            if (t >= nextProbe && pending >= kProbeAfter) {
                size_t from = 0, start = 0;
                n = FindInSource(t, t - pending, from, start);
                // One probe already covers kStride starting positions, so the next waits until
                // those are passed.
                nextProbe = t + kStride;
                if (n >= kMinSourceCopy) {
                    // The match may begin inside the literals read so far.
                    if (start > t)
                        AddLiterals(t, start);
                    else
                        literalEnd_ = start;
                    // The run now ends at the match. For literals from 100 and a probe at t = 132,
                    // a match of 40 at start 120 takes back 12 literals, writes 20, and moves t to
                    // 160.
                    Literals(start);
                    // At equal positions a source read does the same without an offset, and leaves
                    // sourcePos_ alone.
                    if (from == start) {
                        Put(kSourceRead, n);
                    } else {
                        Put(kSourceCopy, n);
                        PutSigned(out_, static_cast<int64_t>(from) - static_cast<int64_t>(sourcePos_));
                        sourcePos_ = from + n;
                    }
                    t = start + n;
                    continue;
                }
            }
            AddLiterals(t, t + 1);
            ++t;
        }
        Literals(tn_);
        PutU32(out_, Crc32(s_, sn_));
        PutU32(out_, Crc32(t_, tn_));
        // The last CRC covers everything before it, including the other two, so it must be
        // computed after they are appended.
        PutU32(out_, Crc32(out_.data(), out_.size()));
        return std::move(out_);
    }

private:
    // Length is stored less one, so it must be at least 1; zero would wrap. A source read of 5
    // gives 4 << 2 = 16, the single byte 90.
    void Put(uint64_t kind, size_t length) { PutNumber(out_, (static_cast<uint64_t>(length - 1) << 2) | kind); }

    // Bytes of the target at t equal to the source at the same place.
    size_t SameAt(size_t t) const {
        size_t i = t;
        const size_t n = std::min(sn_, tn_);
        // Compares 32 bytes per branch, then 8, then single bytes to find the exact end. Beyond
        // the shorter of the two arrays nothing matches.
        while (i + 32 <= n && ((Load8(s_ + i) ^ Load8(t_ + i)) | (Load8(s_ + i + 8) ^ Load8(t_ + i + 8)) |
                               (Load8(s_ + i + 16) ^ Load8(t_ + i + 16)) | (Load8(s_ + i + 24) ^ Load8(t_ + i + 24))) == 0)
            i += 32;
        while (i + 8 <= n && Load8(s_ + i) == Load8(t_ + i)) i += 8;
        while (i < n && s_[i] == t_[i]) ++i;
        return i - t;
    }
    // Bytes from t on equal to the byte before t.
    size_t RepeatAt(size_t t) const {
        if (t == 0) return 0;
        size_t i = t;
        while (i < tn_ && t_[i] == t_[t - 1]) ++i;
        return i - t;
    }
    // The longest match found in the source for target bytes starting at t
    // to t + kStride - 1, reaching back as far as `floor`: its length, where
    // it is in the source (`from`) and in the target (`start`).
    size_t FindInSource(size_t t, size_t floor, size_t& from, size_t& start) {
        if (sn_ < 8 || t + 8 > tn_) return 0;
        Index();
        size_t best = 0;
        // Only every kStride-th source position is indexed, so successive target offsets are tried
        // until one lines up. If t matches source 1003, the indexed 1008 is found at k = 5 and the
        // backward scan recovers the five bytes before it.
        for (size_t k = 0; k < kStride && t + k + 8 <= tn_; ++k) {
            const uint32_t entry = table_[Hash(Load8(t_ + t + k), bits_)];
            if (entry == 0) continue;
            const size_t s = entry - 1;
            // Different keys can share a slot, so the bytes themselves decide.
            if (Load8(s_ + s) != Load8(t_ + t + k)) continue;
            size_t forward = 8;
            while (s + forward < sn_ && t + k + forward < tn_ && s_[s + forward] == t_[t + k + forward]) ++forward;
            // Stopping at `floor` keeps the match within unwritten literals; earlier target bytes
            // already belong to emitted actions.
            size_t back = 0;
            while (t + k - back > floor && back < s && s_[s - back - 1] == t_[t + k - back - 1]) ++back;
            if (back + forward > best) {
                best = back + forward;
                from = s - back;
                start = t + k - back;
            }
        }
        return best;
    }
    void Index() {
        if (!table_.empty()) return;
        // Grows the table to about one slot per indexed position, within 1024 to 4194304 slots: a
        // source of 1048576 bytes gives 131072, so 17 bits.
        bits_ = 10;
        while (bits_ < 22 && (size_t{1} << bits_) < sn_ / kStride) ++bits_;
        table_.assign(size_t{1} << bits_, 0);
        for (size_t p = 0; p + 8 <= sn_; p += kStride) {
            uint32_t& entry = table_[Hash(Load8(s_ + p), bits_)];
            // Positions are stored plus one so that 0 can mean an empty slot. The earliest
            // position with a given hash is kept.
            if (entry == 0) entry = static_cast<uint32_t>(p + 1);
        }
    }
    void AddLiterals(size_t from, size_t to) {
        if (literalEnd_ != from) literalStart_ = from;
        literalEnd_ = to;
    }
    // Writes the literal run that ends where the next action starts.
    void Literals(size_t at) {
        // With no pending bytes, only the marks move. Make() calls this where the last literals
        // end, so a mismatch here means an empty run.
        if (literalEnd_ != at || literalStart_ == literalEnd_) {
            literalStart_ = literalEnd_ = at;
            return;
        }
        Put(kTargetRead, literalEnd_ - literalStart_);
        out_.insert(out_.end(), t_ + literalStart_, t_ + literalEnd_);
        literalStart_ = literalEnd_ = at;
    }

    const uint8_t* s_;
    const uint8_t* t_;
    size_t sn_, tn_;
    std::vector<uint8_t> out_;
    size_t sourcePos_ = 0, targetPos_ = 0;
    size_t literalStart_ = 0, literalEnd_ = 0;
    std::vector<uint32_t> table_;
    int bits_ = 0;
};

}  // namespace

std::vector<uint8_t> MakeBpsPatch(std::span<const uint8_t> source, std::span<const uint8_t> target) {
    return BpsWriter(source, target).Make();
}

namespace {
// The size of the target a patch makes, read from its header; false when
// the patch does not start like one.
bool BpsTargetSize(std::span<const uint8_t> patch, uint64_t& size) {
    // The minimum is the four-byte mark, three numbers of at least one byte and three CRCs, which
    // also keeps the size subtractions below from wrapping.
    if (patch.size() < 4 + 3 + 12 || std::memcmp(patch.data(), "BPS1", 4) != 0) return false;
    NumberReader in(patch.data(), 4, patch.size() - 12);
    uint64_t sourceSize;
    return in.Number(sourceSize) && in.Number(size);
}
}  // namespace

// The order of checks decides which status is reported. Neither `patch` nor `source` may view the
// memory of `target`, which is cleared on failure and reallocated or overwritten on the way.
BpsOutcome ApplyBpsPatch(std::span<const uint8_t> patch, std::span<const uint8_t> source,
                         std::vector<uint8_t>& target, uint64_t size) {
    BpsOutcome result;
    auto fail = [&](BpsStatus status) {
        target.clear();
        result.status = status;
        return result;
    };
    uint64_t targetSize = 0;
    if (!BpsTargetSize(patch, targetSize)) return fail(BpsStatus::NotAPatch);
    result.targetSize = targetSize;
    const uint8_t* p = patch.data();
    const size_t n = patch.size();
    if (Crc32(p, n - 4) != GetU32(p + n - 4)) return fail(BpsStatus::Damaged);
    const size_t actionsEnd = n - 12;
    NumberReader in(p, 4, actionsEnd);
    uint64_t sourceSize = 0, metadata = 0;
    if (!in.Number(sourceSize) || !in.Number(targetSize) || !in.Number(metadata) ||
        metadata > actionsEnd - in.pos())
        return fail(BpsStatus::Broken);
    in.Skip(static_cast<size_t>(metadata));
    result.patchSourceCrc = GetU32(p + n - 12);
    result.sourceCrc = Crc32(source.data(), source.size());
    if (sourceSize != source.size() || result.sourceCrc != result.patchSourceCrc) return fail(BpsStatus::OtherSource);
    // Compared before allocating, so the caller's size bounds the memory used, not the header's.
    if (targetSize != size) return fail(BpsStatus::OtherSize);

    target.assign(static_cast<size_t>(targetSize), 0);
    uint64_t out = 0;
    int64_t sourcePos = 0, targetPos = 0;
    while (in.pos() < actionsEnd) {
        uint64_t action;
        if (!in.Number(action)) return fail(BpsStatus::Broken);
        const uint64_t length = (action >> 2) + 1;
        // `out` never exceeds targetSize, so the subtraction cannot wrap. As length is at least 1,
        // any action after the target is full fails here.
        if (length > targetSize - out) return fail(BpsStatus::Broken);
        uint8_t* to = target.data() + out;
        switch (action & 3) {
            case kSourceRead:
                // A source read takes its bytes from the same offset it writes to, hence the test
                // on `out`.
                if (out + length > source.size()) return fail(BpsStatus::Broken);
                std::memcpy(to, source.data() + out, static_cast<size_t>(length));
                break;
            case kTargetRead:
                if (length > actionsEnd - in.pos()) return fail(BpsStatus::Broken);
                std::memcpy(to, p + in.pos(), static_cast<size_t>(length));
                in.Skip(static_cast<size_t>(length));
                break;
            case kSourceCopy: {
                int64_t delta;
                if (!in.Signed(delta)) return fail(BpsStatus::Broken);
                sourcePos += delta;
                if (sourcePos < 0 || static_cast<uint64_t>(sourcePos) > source.size() ||
                    length > source.size() - static_cast<uint64_t>(sourcePos))
                    return fail(BpsStatus::Broken);
                std::memcpy(to, source.data() + sourcePos, static_cast<size_t>(length));
                sourcePos += static_cast<int64_t>(length);
                break;
            }
            default: {
                int64_t delta;
                if (!in.Signed(delta)) return fail(BpsStatus::Broken);
                targetPos += delta;
                // Each byte comes from before the one it is written to, so
                // the copy may overlap what it writes and repeat a run.
                if (targetPos < 0 || static_cast<uint64_t>(targetPos) >= out) return fail(BpsStatus::Broken);
                // Goes forward byte by byte because later bytes may be ones just written: with out
                // = 6, targetPos = 5 and length 3, byte 5 is repeated into 6, 7 and 8.
                for (uint64_t k = 0; k < length; ++k) to[k] = target[static_cast<size_t>(targetPos) + k];
                targetPos += static_cast<int64_t>(length);
                break;
            }
        }
        out += length;
    }
    // The actions may run out early, leaving the tail as the zeros it was filled with.
    if (out != targetSize) return fail(BpsStatus::Broken);
    if (Crc32(target.data(), target.size()) != GetU32(p + n - 8)) return fail(BpsStatus::WrongTarget);
    return result;
}
