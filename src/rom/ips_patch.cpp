#include "rom/ips_patch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// A record header: 3 bytes of offset and 2 of length.
constexpr size_t kRecordHeader = 5;
// What a run-length record costs whole: its header, a count and the value.
constexpr size_t kRunRecord = kRecordHeader + 3;
constexpr size_t kPatchBlock = size_t{1} << 16;

uint64_t Word(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The first position from `i` on where the two differ, or n.
size_t NextDifference(const uint8_t* a, const uint8_t* b, size_t i, size_t n) {
    while (i + 32 <= n && ((Word(a + i) ^ Word(b + i)) | (Word(a + i + 8) ^ Word(b + i + 8)) |
                           (Word(a + i + 16) ^ Word(b + i + 16)) | (Word(a + i + 24) ^ Word(b + i + 24))) == 0)
        i += 32;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

size_t NextSame(const uint8_t* a, const uint8_t* b, size_t i, size_t n) {
    while (i < n && a[i] != b[i]) ++i;
    return i;
}

// Writes records in increasing order of offset. The last record is held
// back until the next one is known, so that a record that would start at
// the offset reading as "EOF" can take the byte before it from the held one.
class RecordWriter {
public:
    RecordWriter(std::span<const uint8_t> source, std::span<const uint8_t> target, std::vector<uint8_t>& out)
        : source_(source), target_(target), out_(out) {}

    // Target bytes [from, to) as plain records, or as run-length records of
    // the value they all have.
    void Emit(bool run, size_t from, size_t to) {
        const uint8_t value = target_[from];
        while (from < to) {
            if (held_ && End() == from && held_.run == run && (!run || held_.value == value) &&
                held_.length < kMaxPatchRecordLength) {
                const size_t n = std::min(to - from, kMaxPatchRecordLength - held_.length);
                held_.length += n;
                from += n;
                continue;
            }
            if (!run && held_ && !held_.run && End() == from) {
                // A full plain record: it ends at its last changed byte and
                // the next one starts at the next, the unchanged bytes
                // between left out.
                while (held_.length > 1 && Same(End() - 1)) --held_.length;
                while (from < to && Same(from)) ++from;
                if (from == to) break;
            }
            if (from == kPatchEofOffset) {
                // Start a byte earlier: the byte before is unchanged, or the
                // held record's last, which it gives up.
                if (held_ && End() == from && --held_.length == 0) held_.any = false;
                if (run && target_[from - 1] != value) {
                    // Two plain bytes bridge the offset; the run follows.
                    Hold(false, from - 1, 2, 0);
                    from += 1;
                    continue;
                }
                from -= 1;
            }
            const size_t n = std::min(to - from, size_t{kMaxPatchRecordLength});
            Hold(run, from, n, value);
            from += n;
        }
    }
    void Finish() { Flush(); }

private:
    struct Held {
        bool any = false;
        bool run = false;
        size_t offset = 0, length = 0;
        uint8_t value = 0;
        explicit operator bool() const { return any; }
    };
    size_t End() const { return held_.offset + held_.length; }
    bool Same(size_t i) const { return source_[i] == target_[i]; }
    void Hold(bool run, size_t offset, size_t length, uint8_t value) {
        Flush();
        held_ = Held{true, run, offset, length, value};
    }
    void Flush() {
        if (!held_) return;
        const size_t o = held_.offset, n = held_.length;
        const uint8_t head[5] = {static_cast<uint8_t>(o >> 16), static_cast<uint8_t>(o >> 8), static_cast<uint8_t>(o),
                                 static_cast<uint8_t>(held_.run ? 0 : n >> 8), static_cast<uint8_t>(held_.run ? 0 : n)};
        out_.insert(out_.end(), head, head + 5);
        if (held_.run) {
            out_.push_back(static_cast<uint8_t>(n >> 8));
            out_.push_back(static_cast<uint8_t>(n));
            out_.push_back(held_.value);
        } else {
            out_.insert(out_.end(), target_.begin() + static_cast<long>(o), target_.begin() + static_cast<long>(o + n));
        }
        held_.any = false;
    }

    std::span<const uint8_t> source_, target_;
    std::vector<uint8_t>& out_;
    Held held_;
};

// The changed stretch [from, to) (its gaps shorter than a header), run by
// run of one value from left to right: a run becomes a run-length record
// when that makes the patch shorter than keeping its bytes plain. Each such
// choice only ever shortens the patch, so it never grows past the plain
// records of the stretch.
void EmitStretch(RecordWriter& records, std::span<const uint8_t> target, size_t from, size_t to) {
    bool plainOpen = false;
    size_t i = from;
    while (i < to) {
        size_t j = i + 1;
        while (j < to && target[j] == target[i]) ++j;
        // Plain bytes on either side of the run: a run record in their
        // middle splits their record in two, each side paying a header.
        const size_t sides = (plainOpen ? 1 : 0) + (j < to ? 1 : 0);
        const bool run = j - i + kRecordHeader > kRunRecord + kRecordHeader * sides;
        if (run) {
            records.Emit(true, i, j);
            plainOpen = false;
        } else {
            records.Emit(false, i, j);
            plainOpen = true;
        }
        i = j;
    }
}

// Reads a patch file a block at a time.
class PatchReader {
public:
    explicit PatchReader(int fd) : fd_(fd), buffer_(kPatchBlock) {}
    // Exactly `count` bytes to `to`; false at the end of the file or on an
    // error (error() tells which).
    bool Read(uint8_t* to, size_t count) {
        while (count > 0) {
            if (pos_ == end_ && !Fill()) return false;
            const size_t n = std::min(count, end_ - pos_);
            std::memcpy(to, buffer_.data() + pos_, n);
            to += n;
            pos_ += n;
            count -= n;
        }
        return true;
    }
    // Up to `count` bytes; the number read.
    size_t ReadSome(uint8_t* to, size_t count) {
        size_t got = 0;
        while (got < count && (pos_ < end_ || Fill())) to[got++] = buffer_[pos_++];
        return got;
    }
    bool Number(int bytes, uint32_t& value) {
        uint8_t b[3];
        if (!Read(b, static_cast<size_t>(bytes))) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | b[i];
        return true;
    }
    bool error() const { return error_; }

private:
    bool Fill() {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = true;
            if (n <= 0) return false;
            pos_ = 0;
            end_ = static_cast<size_t>(n);
            return true;
        }
    }
    int fd_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0, end_ = 0;
    bool error_ = false;
};

}  // namespace

std::vector<uint8_t> MakeIpsPatch(std::span<const uint8_t> source, std::span<const uint8_t> target) {
    std::vector<uint8_t> out;
    const size_t n = std::min(source.size(), target.size());
    const uint8_t* a = source.data();
    const uint8_t* b = target.data();
    size_t i = NextDifference(a, b, 0, n);
    if (i == n) return out;
    for (char c : std::string_view("PATCH")) out.push_back(static_cast<uint8_t>(c));
    RecordWriter records(source, target, out);
    while (i < n) {
        // Runs of changes closer than a header's worth of unchanged bytes
        // are one stretch: the bytes between cost less than a new record.
        size_t end = NextSame(a, b, i, n);
        for (;;) {
            const size_t next = NextDifference(a, b, end, n);
            if (next == n || next - end >= kRecordHeader) {
                EmitStretch(records, target, i, end);
                i = next;
                break;
            }
            end = NextSame(a, b, next, n);
        }
    }
    records.Finish();
    for (char c : std::string_view("EOF")) out.push_back(static_cast<uint8_t>(c));
    return out;
}

IpsOutcome ApplyIpsPatch(int fd, std::span<uint8_t> file) {
    PatchReader in(fd);
    auto failed = [&](IpsStatus status) { return IpsOutcome{in.error() ? IpsStatus::ReadError : status, 0}; };
    uint8_t header[5];
    if (!in.Read(header, 5) || std::memcmp(header, "PATCH", 5) != 0) return failed(IpsStatus::NotAPatch);
    const uint64_t size = file.size();
    for (;;) {
        uint32_t offset, count;
        if (!in.Number(3, offset)) return failed(IpsStatus::Cut);
        if (offset == kPatchEofOffset) break;
        if (!in.Number(2, count)) return failed(IpsStatus::Cut);
        if (count == 0) {
            uint32_t run;
            uint8_t value;
            if (!in.Number(2, run) || !in.Read(&value, 1)) return failed(IpsStatus::Cut);
            if (offset + uint64_t{run} > size) return IpsOutcome{IpsStatus::PastTheEnd, int64_t{offset} + run};
            // An empty file has no data pointer, and a run of 0 changes nothing.
            if (run != 0) std::memset(file.data() + offset, value, run);
        } else {
            if (offset + uint64_t{count} > size) return IpsOutcome{IpsStatus::PastTheEnd, int64_t{offset} + count};
            if (!in.Read(file.data() + offset, count)) return failed(IpsStatus::Cut);
        }
    }
    // Three bytes after "EOF" are a length that cuts the file; one or two
    // are a length cut short, so the patch is; more are no part of it.
    uint8_t tail[4];
    const size_t got = in.ReadSome(tail, 4);
    if (in.error()) return IpsOutcome{IpsStatus::ReadError, 0};
    if (got == 1 || got == 2) return IpsOutcome{IpsStatus::Cut, 0};
    if (got == 3) {
        const int64_t length = int64_t{tail[0]} << 16 | tail[1] << 8 | tail[2];
        if (static_cast<uint64_t>(length) < size) return IpsOutcome{IpsStatus::CutsTheFile, length};
    }
    return IpsOutcome{};
}
