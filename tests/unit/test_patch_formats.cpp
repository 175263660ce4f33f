// The two patch formats on bytes and on a game's files: IPS patches never
// larger than the best split into plain records (computed here from scratch),
// and BPS patches read back by a reader written here from the format's
// description, small for small changes, and refused for another file.
#include <deque>
#include <optional>

#include "patch_fixtures.h"
#include "model/text.h"
#include "rom/bps_patch.h"

namespace {

using namespace patchtest;

// As a 24-bit big-endian offset, 0x45 0x4F 0x46 is 4542278. A reader that finds these three bytes
// where a record should begin takes them for the trailer, so no record may start there, though one
// may run across it.
constexpr size_t kEof = 0x454F46;
// The largest value that a record's two length bytes can hold.
constexpr size_t kMaxRecord = 65535;

// The smallest IPS patch of plain records for the change (records of 1 to
// 65535 bytes, none starting at the offset that reads as "EOF", each costing
// its 5 header bytes and its data), by dynamic programming over the byte
// positions: best[j] covers every change before j.
size_t OptimalPlainSize(const Bytes& source, const Bytes& target) {
    // Only the source's length is walked, so the target must be at least as long; bytes past the
    // source's end would not be counted.
    const size_t n = source.size();
    bool any = false;
    for (size_t i = 0; i < n && !any; ++i) any = source[i] != target[i];
    // Equal inputs give 0 and not 8, so the bound for no change is an empty patch.
    if (!any) return 0;
    // Stands for "not reachable"; a quarter of the maximum leaves room for adding costs without
    // overflow.
    constexpr int64_t kNone = INT64_MAX / 4;
    std::vector<int64_t> best(n + 1, kNone);
    best[0] = 0;
    // Starts i of a record ending at j, kept with best[i] - i increasing.
    std::deque<size_t> starts;
    // A record from s to j costs best[s] + 5 + (j - s), so at a given j the start with the
    // smallest best[s] - s wins, and the deque keeps it in front. With bytes 0 and 2 of 3 changed,
    // best[1] and best[2] are 6; best[3] is 8 from start 0 against 12 from start 2, so one record
    // over the unchanged byte is cheaper, and the patch takes 16 bytes.
    for (size_t j = 1; j <= n; ++j) {
        const size_t i = j - 1;
        if (i != kEof && best[i] < kNone) {
            // A new start that is no worse than an older one also stays within reach for longer,
            // so the older one can never win again and is dropped. That keeps the front the
            // cheapest and the whole walk linear.
            while (!starts.empty() && best[starts.back()] - static_cast<int64_t>(starts.back()) >=
                                          best[i] - static_cast<int64_t>(i))
                starts.pop_back();
            // The start joins before those more than 65535 bytes behind j are dropped from the
            // front, so a record may have exactly the full length.
            starts.push_back(i);
        }
        while (!starts.empty() && starts.front() + kMaxRecord < j) starts.pop_front();
        // An unchanged byte may be left out of all records at no cost; a changed one must be
        // covered by a record ending here or later.
        if (source[i] == target[i]) best[j] = best[i];
        if (!starts.empty()) {
            const size_t s = starts.front();
            best[j] = std::min(best[j], best[s] + 5 + static_cast<int64_t>(j - s));
        }
    }
    return static_cast<size_t>(best[n]) + 8;  // "PATCH" and "EOF"
}

// The file an IPS patch makes of `source`, read here: plain and run-length
// records in increasing order that never overlap and never start at "EOF".
std::optional<Bytes> ReadIps(const Bytes& patch, Bytes file) {
    // Eight bytes are the header and the trailer, the least a patch can have. The size is tested
    // first, so the five header bytes exist when they are compared.
    if (patch.size() < 8 || std::string(patch.begin(), patch.begin() + 5) != "PATCH") return std::nullopt;
    size_t at = 5, end = 0;
    for (;;) {
        if (at + 3 > patch.size()) return std::nullopt;
        const size_t offset = patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2];
        at += 3;
        // The trailer is recognised before the order check, since its value as an offset may well
        // be lower than the end of the last record.
        if (offset == kEof) break;
        // An offset equal to `end` is accepted: records may touch but not overlap or go back.
        if (offset < end || at + 2 > patch.size()) return std::nullopt;
        size_t length = patch[at] << 8 | patch[at + 1];
        at += 2;
        // A length of zero marks a run-length record: two bytes of run length and one value
        // follow, 8 bytes in all with the offset and the zero length.
        if (length == 0) {
            if (at + 3 > patch.size()) return std::nullopt;
            length = patch[at] << 8 | patch[at + 1];
            // An empty run is refused, and so is a record reaching past the file's end, as this
            // reader never makes the file grow.
            if (length == 0 || offset + length > file.size()) return std::nullopt;
            std::fill_n(file.begin() + static_cast<long>(offset), length, patch[at + 2]);
            at += 3;
        } else {
            if (at + length > patch.size() || offset + length > file.size()) return std::nullopt;
            std::copy_n(patch.begin() + static_cast<long>(at), length, file.begin() + static_cast<long>(offset));
            at += length;
        }
        end = offset + length;
    }
    // The trailer must be the last thing in the patch. This also catches a record wrongly begun at
    // the trailer's offset, because its length and data would be left over here.
    if (at != patch.size()) return std::nullopt;
    return file;
}

// CRC32 a bit at a time, as the format's description gives it.
uint32_t Crc(const Bytes& bytes, size_t count) {
    // The register starts as all ones and is inverted at the end, so no bytes at all give 0.
    // `count` allows a checksum of just the front of a buffer, as ReadBps needs for a patch that
    // ends in its own.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Little-endian, with four bytes required from `at`. The top byte is widened before its shift, so
// a value of 0x80 or more does not go into the sign bit of an int.
uint32_t U32(const Bytes& p, size_t at) {
    return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
}

// The target a BPS patch makes of `source`, read here from the format's
// description; nothing when any check fails.
std::optional<Bytes> ReadBps(const Bytes& p, const Bytes& source) {
    // The least possible patch is 19 bytes: 4 of marker, three numbers of one byte each and three
    // checksums of 4.
    if (p.size() < 19 || std::string(p.begin(), p.begin() + 4) != "BPS1") return std::nullopt;
    // The last four bytes are the checksum of everything before them, the other two checksums
    // included.
    if (Crc(p, p.size() - 4) != U32(p, p.size() - 4)) return std::nullopt;
    // From here on lie the checksums of the source (end), the target (end + 4) and the patch (end
    // + 8); no number or literal may reach into them.
    const size_t end = p.size() - 12;
    size_t at = 4;
    bool ok = true;
    // Seven bits a byte, lowest first, with the high bit set on the last byte. Each further byte
    // also adds its own place value, so no number has two spellings: 0x00 0x81 gives 0, then 128,
    // then 128 more, which is 256. Running into the checksums clears `ok` and returns 0.
    auto number = [&]() -> uint64_t {
        uint64_t data = 0, shift = 1;
        for (;;) {
            if (at >= end) {
                ok = false;
                return 0;
            }
            const uint8_t x = p[at++];
            data += (x & 0x7f) * shift;
            if (x & 0x80) return data;
            shift <<= 7;
            data += shift;
        }
    };
    // The three declarators are evaluated from left to right, which is the order the numbers have
    // in the patch.
    const uint64_t sourceSize = number(), targetSize = number(), metadata = number();
    if (!ok || sourceSize != source.size() || Crc(source, source.size()) != U32(p, end)) return std::nullopt;
    at += metadata;
    Bytes target;
    // Both positions last through the whole patch: a copy's offset counts from where the previous
    // copy of the same kind ended, not from the start of the file.
    int64_t sourceRel = 0, targetRel = 0;
    while (ok && at < end) {
        const uint64_t action = number();
        // The two low bits choose the action and the rest is the length less one, so no action is
        // empty: 19 is 4 << 2 | 3, a target copy of 5 bytes.
        const uint64_t length = (action >> 2) + 1;
        const int kind = static_cast<int>(action & 3);
        if (kind == 0) {
            // A source read has no offset: it takes the source byte at the position where the
            // target is now being written.
            for (uint64_t k = 0; k < length; ++k) {
                if (target.size() >= source.size()) return std::nullopt;
                target.push_back(source[target.size()]);
            }
        } else if (kind == 1) {
            if (at + length > end) return std::nullopt;
            target.insert(target.end(), p.begin() + static_cast<long>(at), p.begin() + static_cast<long>(at + length));
            at += length;
        } else {
            const uint64_t v = number();
            // The sign is in the lowest bit and the distance above it: 20 moves forward by 10, 21
            // back by 10.
            const int64_t delta = (v & 1) ? -static_cast<int64_t>(v >> 1) : static_cast<int64_t>(v >> 1);
            // A reference, so that the loop below leaves the lasting position just after the last
            // byte copied.
            int64_t& rel = kind == 2 ? sourceRel : targetRel;
            rel += delta;
            // Going byte by byte, with the size looked up each time, lets a target copy read bytes
            // it has itself just written; that is how a short piece is repeated. A block copy
            // would need those bytes beforehand.
            for (uint64_t k = 0; k < length; ++k, ++rel) {
                const Bytes& from = kind == 2 ? source : target;
                if (rel < 0 || static_cast<size_t>(rel) >= from.size()) return std::nullopt;
                target.push_back(from[static_cast<size_t>(rel)]);
            }
        }
    }
    if (!ok || target.size() != targetSize || Crc(target, target.size()) != U32(p, end + 4)) return std::nullopt;
    return target;
}

// The caller's generator moves on with each call, so the data depends on the seed and on the order
// of the calls; an added draw changes everything after it.
Bytes Random(size_t n, std::mt19937& rng) {
    Bytes v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Applies the changes: each [from, to) filled by `fill`.
template <typename Fill>
Bytes Changed(Bytes b, const std::vector<std::pair<size_t, size_t>>& runs, Fill fill) {
    // Runs are applied in turn and `fill` sees the byte as earlier runs left it, so a position
    // listed twice and inverted twice is back at its old value.
    for (auto [from, to] : runs)
        for (size_t k = from; k < to; ++k) b[k] = fill(k, b[k]);
    return b;
}

TEST(IpsSize, NeverLargerThanTheBestSplitIntoPlainRecords) {
    std::mt19937 rng(7);
    const Bytes random = Random(1 << 20, rng);
    // `flip` and `ramp` change whatever byte they get, `ramp` because it always turns the top bit
    // over; it also gives neighbours different values on a file of zeros. `one` may meet a byte
    // that is 0x44 already, which is then no change.
    auto flip = [](size_t, uint8_t v) { return static_cast<uint8_t>(~v); };
    auto one = [](size_t, uint8_t) { return uint8_t{0x44}; };
    auto ramp = [](size_t k, uint8_t v) { return static_cast<uint8_t>(v ^ (0x80 | (k & 0x7F))); };
    std::vector<std::pair<size_t, size_t>> scattered, everySecond, gaps;
    for (size_t k = 0; k < 3000; ++k) {
        const size_t at = rng() % random.size();
        scattered.push_back({at, at + 1});
    }
    for (size_t k = 0; k < (1 << 18); k += 2) everySecond.push_back({k, k + 1});
    // Three changed bytes, then a gap that goes from 1 to 9 and round again. A gap under 5 bytes
    // is cheaper to include than a new header and a longer one dearer, so both choices come up.
    for (size_t at = 100, gap = 1; at + 20 < random.size(); at += 3 + gap, gap = gap % 9 + 1) gaps.push_back({at, at + 3});
    // Long enough for the trailer's offset to lie inside the file, with changes on both sides of
    // it.
    const Bytes zeros(kEof + 200000, 0);
    struct Case {
        const char* name;
        Bytes source, target;
    } cases[] = {
        {"scattered single bytes", random, Changed(random, scattered, flip)},
        {"every second byte", random, Changed(random, everySecond, flip)},
        {"gaps of 1 to 9 unchanged bytes", random, Changed(random, gaps, flip)},
        {"long runs of one value", random,
         Changed(random, {{10, 200}, {300, 70000}, {70003, 70010}, {80000, 80009}, {90000, 90004}}, one)},
        {"a run of one value inside changes", random,
         Changed(Changed(random, {{1000, 1100}}, flip), {{1030, 1060}}, one)},
        {"one value across the trailer's offset", zeros, Changed(zeros, {{kEof - 10, kEof + 10}}, one)},
        {"one value from the trailer's offset", zeros, Changed(zeros, {{kEof, kEof + 100}}, one)},
        {"one value up to the trailer's offset", zeros, Changed(zeros, {{kEof - 100, kEof}}, one)},
        {"a full record up to the trailer's offset", zeros,
         Changed(zeros, {{kEof - kMaxRecord, kEof + 5}}, ramp)},
        {"changed bytes from the trailer's offset", zeros, Changed(zeros, {{kEof, kEof + 3}}, ramp)},
        {"a one-byte run then others at the trailer's offset", zeros,
         Changed(Changed(zeros, {{kEof - 1, kEof + 20}}, ramp), {{kEof, kEof + 20}}, one)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes patch = MakeIpsPatch(c.source, c.target);
        // An upper bound and not an equality: run-length records can beat it, such as 8 bytes for
        // the 190 equal bytes from 10 to 200.
        EXPECT_LE(patch.size(), OptimalPlainSize(c.source, c.target));
        const std::optional<Bytes> rebuilt = ReadIps(patch, c.source);
        ASSERT_TRUE(rebuilt) << "the patch does not read back";
        EXPECT_TRUE(*rebuilt == c.target);
    }
}

// Taking in one unchanged byte costs 1 where a new record costs 5, so full records are best. The
// 524288 changes fill 16 of them, 1048648 bytes with header and trailer.
TEST(IpsSize, EverySecondByteCostsAHeaderPerFullRecord) {
    std::mt19937 rng(3);
    const Bytes source = Random(1 << 20, rng);
    Bytes target = source;
    for (size_t k = 0; k < target.size(); k += 2) target[k] = static_cast<uint8_t>(~target[k]);
    // 524288 changed bytes, 32768 to a full record of 65535 bytes: the
    // unchanged byte after each record is left out.
    EXPECT_EQ(MakeIpsPatch(source, target).size(), 8 + 16 * (5 + kMaxRecord));
}

TEST(Bps, RandomChangesReadBackByAnIndependentReader) {
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // About a third of the rounds use fewer than 64 bytes, possibly none, so empty and tiny
        // sources are tried too.
        const size_t sourceSize = rng() % 3 == 0 ? rng() % 64 : rng() % 200000;
        const Bytes source = Random(sourceSize, rng);
        Bytes target = source;
        // A quarter of the rounds draw another length for the target, which cuts the source or
        // extends it with 0x5A. It may come out empty, hence the guard on the loop of changes,
        // which takes a remainder by the size.
        target.resize(rng() % 4 == 0 ? rng() % 200000 : sourceSize, 0x5A);
        for (int k = 0, n = static_cast<int>(rng() % 30); k < n && !target.empty(); ++k) {
            const size_t at = rng() % target.size(), len = std::min<size_t>(1 + rng() % 3000, target.size() - at);
            switch (rng() % 4) {
                case 0:  // new bytes
                    for (size_t i = 0; i < len; ++i) target[at + i] = static_cast<uint8_t>(rng());
                    break;
                case 1:  // one value
                    std::fill_n(target.begin() + static_cast<long>(at), len, static_cast<uint8_t>(rng()));
                    break;
                default:  // a block of the source from elsewhere
                    // Keeps the remainder's divisor above zero and the block inside the source.
                    if (source.size() > len) {
                        const size_t from = rng() % (source.size() - len);
                        std::copy_n(source.begin() + static_cast<long>(from), len, target.begin() + static_cast<long>(at));
                    }
            }
        }
        const Bytes patch = MakeBpsPatch(source, target);
        const std::optional<Bytes> read = ReadBps(patch, source);
        ASSERT_TRUE(read) << "the independent reader refused the patch";
        EXPECT_TRUE(*read == target);
        Bytes applied;
        // The program's own reader comes second: a mistake that writer and reader shared would
        // pass here but not in ReadBps.
        EXPECT_EQ(ApplyBpsPatch(patch, source, applied, target.size()).status, BpsStatus::Applied);
        EXPECT_TRUE(applied == target);
    }
}

TEST(Bps, SmallChangesGiveSmallPatches) {
    std::mt19937 rng(5);
    // Random bytes hardly ever repeat, so a small patch must come from finding the moved block or
    // the run, not from chance matches.
    const Bytes source = Random(16 << 20, rng);
    Bytes oneByte = source;
    oneByte[9'000'001] ^= 0x10;
    EXPECT_LT(MakeBpsPatch(source, oneByte).size(), 100u) << "one byte in 16 MiB";
    Bytes moved = source;
    std::copy_n(source.begin() + 5'000'000, 8192, moved.begin() + 12'000'000);
    EXPECT_LT(MakeBpsPatch(source, moved).size(), 100u) << "8 KiB copied from elsewhere";
    Bytes run = source;
    // The format can state this run as one literal byte and a target copy starting on it, so its
    // length hardly adds to the patch.
    std::fill_n(run.begin() + 3'000'000, 65536, 0xEE);
    EXPECT_LT(MakeBpsPatch(source, run).size(), 100u) << "64 KiB of one value";
}

// A BPS file built by hand from the format's description: a source read, a
// literal, a source copy from further back, and a target copy that repeats.
Bytes HandBuiltBps(const Bytes& source, const Bytes& target) {
    Bytes p = Text("BPS1");
    // The reverse of the reader's `number`: taking 1 off after each byte that is not the last
    // matches the place value added there. 300 is written 0x2C 0x81, read as 44 + 128 + 128.
    auto number = [&](uint64_t v) {
        for (;;) {
            const uint8_t x = v & 0x7f;
            v >>= 7;
            if (v == 0) {
                p.push_back(0x80 | x);
                return;
            }
            p.push_back(x);
            v -= 1;
        }
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    number(source.size());
    number(target.size());
    number(0);
    number((4 - 1) << 2 | 0);  // source read: bytes 0-3
    number((2 - 1) << 2 | 1);  // target read: 2 bytes
    p.push_back('x');
    p.push_back('y');
    number((3 - 1) << 2 | 2);  // source copy: 3 bytes from 10
    number(10 << 1);
    // The target has 9 bytes by now, 4 + 2 + 3, so positions 5 to 8 exist and the fifth byte, at
    // 9, is the first one this copy wrote.
    number((5 - 1) << 2 | 3);  // target copy: 5 bytes from 5 (the 'y' and on)
    number(5 << 1);
    u32(Crc(source, source.size()));
    u32(Crc(target, target.size()));
    // Must come last, as it covers the two checksums just written.
    u32(Crc(p, p.size()));
    return p;
}

class BpsFileTest : public PatchTest {};

TEST_F(BpsFileTest, AHandBuiltPatchIsApplied) {
    const Bytes backup = Pattern(14, 1);
    Bytes expected(backup.begin(), backup.begin() + 4);
    expected.push_back('x');
    expected.push_back('y');
    expected.insert(expected.end(), backup.begin() + 10, backup.begin() + 13);
    // Grows by one byte a turn like the copy it mirrors: the last turn reads position 9, which the
    // first turn added.
    for (int k = 0; k < 5; ++k) expected.push_back(expected[5 + static_cast<size_t>(k)]);
    ASSERT_EQ(expected.size(), 14u);
    OneRom(backup, Pattern(14, 9), 14);
    test::WriteBytes(Patch(0) + ".bps", HandBuiltBps(backup, expected));
    test::WriteBytes(Patch(0), Text("PATCH") + Rec(0, {1}) + Text("EOF"));  // the BPS file wins
    Apply();
    EXPECT_EQ(result_.Text(), "");
    EXPECT_EQ(test::ReadBytes(Rom(0)), expected);
}

TEST_F(BpsFileTest, APatchForAnotherFileOrDamagedLeavesTheRom) {
    const Bytes backup = Pattern(5000, 1), current = Pattern(5000, 2);
    Bytes wanted = backup;
    wanted[77] ^= 1;
    const Bytes patch = MakeBpsPatch(backup, wanted);
    Bytes otherBackup = backup;
    otherBackup[4000] ^= 2;
    Bytes damaged = patch;
    // The size 5000 takes two bytes, at 4 and 5 after the marker, so this bit is in the target's
    // size. The message expected is still the one about the checksum.
    damaged[6] ^= 0x40;
    Bytes longer = backup;
    longer.push_back(0);
    struct Case {
        const char* name;
        Bytes backup, patch;
        std::string line;  // %s the patch file
    } cases[] = {
        {"another version", otherBackup, patch,
         "BPS patch file \"%s\" is for another version of rom \"a.bin\" (made from CRC32 " +
             Format("%08X", Crc(backup, backup.size())) + ", the backup has " +
             Format("%08X", Crc(otherBackup, otherBackup.size())) + "): rom left as it was"},
        {"damaged", backup, damaged,
         "BPS patch file \"%s\" is damaged (its CRC32 does not match): rom \"a.bin\" left as it was"},
        {"another size", backup, MakeBpsPatch(backup, longer),
         "BPS patch file \"%s\" makes a file of 5001 bytes, not the 5000 bytes of rom \"a.bin\": rom left as it was"},
        {"not one", backup, Text("BPS2") + Bytes(20, 0), "Invalid Patch file \"%s\""},
    };
    AddRom(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(Backup(0), c.backup);
        test::WriteBytes(Rom(0), current);
        test::WriteBytes(Patch(0) + ".bps", c.patch);
        Apply();
        // The rom's content differs from the backup's, so this also shows that a refused patch
        // does not leave the rom reset to the backup.
        EXPECT_EQ(test::ReadBytes(Rom(0)), current);
        char line[512];
        // Each expected line is used as a format string, so it may hold one %s for the path and no
        // other percent sign.
        std::snprintf(line, sizeof line, c.line.c_str(), (Patch(0) + ".bps").c_str());
        EXPECT_EQ(result_.lines, std::vector<std::string>{line});
        EXPECT_EQ(result_.failed, std::vector<std::string>{"a.bin"});
    }
}

TEST_F(BpsFileTest, GenerationWritesTheChosenFormatsAndDropsTheOther) {
    Bytes rom = Pattern(3000, 1);
    rom[1234] ^= 0xFF;
    OneRom(Pattern(3000, 1), rom, 3000);
    const std::string bps = Patch(0) + ".bps";
    Generate(kBothPatchFormats);
    EXPECT_TRUE(fs::exists(Patch(0)));
    ASSERT_TRUE(fs::exists(bps));
    EXPECT_TRUE(ReadBps(test::ReadBytes(bps), Pattern(3000, 1)) == rom);
    Generate(kIpsPatch);
    EXPECT_TRUE(fs::exists(Patch(0)));
    EXPECT_FALSE(fs::exists(bps)) << "an older BPS file would win over the new IPS one";
    Generate(kBpsPatch);
    EXPECT_FALSE(fs::exists(Patch(0)));
    EXPECT_TRUE(fs::exists(bps));
    EXPECT_TRUE(result_.ok());
    EXPECT_EQ(result_.made, std::vector<std::string>{bps});
    // The rom is put back to the backup's content, so the changed byte can only return through the
    // BPS file.
    test::WriteBytes(Rom(0), Pattern(3000, 1));
    Apply();
    EXPECT_EQ(test::ReadBytes(Rom(0)), rom);
}

TEST_F(BpsFileTest, ARomOver16MiBGetsABpsFileOnly) {
    // An IPS offset has 24 bits and ends at 16777215. The rom has 16777226 bytes and its changed
    // byte is at 16777223, out of reach for such a record.
    const int32_t size = (16 << 20) + 10;
    Bytes backup(static_cast<size_t>(size), 0x11), rom = backup;
    rom[static_cast<size_t>(size) - 3] = 0x22;
    OneRom(backup, rom, size);
    Generate(kBothPatchFormats);
    EXPECT_TRUE(result_.ok()) << result_.Text();
    EXPECT_FALSE(fs::exists(Patch(0)));
    EXPECT_LT(fs::file_size(Patch(0) + ".bps"), 100u);
    test::WriteBytes(Rom(0), backup);
    Apply();
    EXPECT_TRUE(result_.ok()) << result_.Text();
    EXPECT_TRUE(test::ReadBytes(Rom(0)) == rom);
    // With both formats asked for, the missing IPS file was no failure; asked for alone, it is
    // one.
    Generate(kIpsPatch);
    EXPECT_EQ(result_.failed, std::vector<std::string>{"a.bin"});
}

}  // namespace
