/*
 * Keeps unsaved image changes on disk as a journal: a header that identifies the ROM files, then
 * one checksummed record per write. JournalImageWrite appends to the one open journal, held in
 * g_writer, creating it at need, and syncs it at intervals rather than at each write.
 * RewriteJournal builds a fresh journal from the bytes that differ from the saved pages. For
 * recovery, ReadJournal parses the file and ReplayJournal writes back the records whose ROM files
 * are unchanged; this must come before the first new write, because creating a journal truncates
 * the old one.
 */
#include "rom/recovery_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "model/plain_files.h"
#include "model/prompts.h"
#include "model/text.h"
#include "rom/game_paths.h"
#include "rom/image_edits.h"
#include "rom/rom_crc.h"

namespace {

constexpr char kMagic[8] = {'D', 'Z', 'J', 'R', 'N', 'L', '0', '1'};
// A record is offset (8) and length (4), then the bytes, then a CRC (4), so a write of 3 bytes
// takes 19 bytes on disk.
constexpr size_t kRecordHead = 8 + 4;
constexpr size_t kRecordTail = 4;

// The journal being written: one append-only descriptor. The descriptor is
// also kept where a signal handler can reach it without locks.
struct Writer {
    int fd = -1;
    std::string path;
    bool pending = false;  // appended since the last fdatasync
    timespec lastSync{};
    bool failed = false;   // said once; not said again for this journal
};
Writer g_writer;
std::atomic<int> g_signalFd{-1};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the descriptor");

// The lowest byte goes first whatever the host's own order, as Reader::Take expects: 0x1234 is
// stored as 34 12.
void PutU16(std::vector<uint8_t>& v, uint16_t x) {
    for (int i = 0; i < 2; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& v, uint64_t x) {
    for (int i = 0; i < 8; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// Reads little-endian numbers from a byte span; `ok` turns false for good at
// the first read past its end.
struct Reader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
    bool ok = true;
    uint64_t Take(int n) {
        // pos never passes the end, so the subtraction cannot wrap. A failed read returns 0 and
        // leaves pos alone, which lets callers make several reads and test ok once.
        if (!ok || bytes.size() - pos < static_cast<size_t>(n)) {
            ok = false;
            return 0;
        }
        uint64_t x = 0;
        for (int i = 0; i < n; ++i) x |= static_cast<uint64_t>(bytes[pos + static_cast<size_t>(i)]) << (8 * i);
        pos += static_cast<size_t>(n);
        return x;
    }
    size_t Left() const { return bytes.size() - pos; }
};

double SecondsSince(const timespec& then) {
    timespec now;
    // The monotonic clock keeps the sync interval right when the wall clock is set forward or
    // back.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - then.tv_sec) + static_cast<double>(now.tv_nsec - then.tv_nsec) / 1e9;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A write may take only part of the data or be interrupted by a signal; the loop goes on
        // from the first byte not yet written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A new file's name is durable once its directory is.
void SyncDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void Sync() {
    if (g_writer.fd < 0) return;
    if (g_writer.pending) ::fdatasync(g_writer.fd);
    g_writer.pending = false;
    clock_gettime(CLOCK_MONOTONIC, &g_writer.lastSync);
}

void Close() {
    if (g_writer.fd < 0) return;
    Sync();
    // Withdrawn before the close, so that a signal arriving afterwards does not sync a closed
    // descriptor, or another file that has been given the same number.
    g_signalFd.store(-1);
    ::close(g_writer.fd);
    g_writer = Writer{};
}

void Adopt(int fd, const std::string& path) {
    g_writer = Writer{};
    g_writer.fd = fd;
    g_writer.path = path;
    // Both callers have synced the contents just before, so the interval starts now.
    clock_gettime(CLOCK_MONOTONIC, &g_writer.lastSync);
    g_signalFd.store(fd);
}

void Failed() {
    // The flag lives in g_writer: it survives repeated failures to create a journal, and is reset
    // when one is adopted or an open one is closed.
    if (g_writer.failed) return;
    g_writer.failed = true;
    ShowError("Couldn't write the recovery journal");
}

// Creates the journal of `game` with its header; the descriptor appends.
bool Create(const GameDriverRecord& game) {
    Close();
    const std::string path = JournalPath(game);
    MakeBackupDirectory(game);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<uint8_t> header = JournalHeaderBytes(game, static_cast<int64_t>(time(nullptr)));
    // The header must be on disk before the journal is adopted. A file with half a header would be
    // unreadable later, so it is removed at once.
    if (!WriteAll(fd, header.data(), header.size()) || ::fdatasync(fd) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    SyncDirectory(path);
    Adopt(fd, path);
    return true;
}

// Whether image bytes [begin, end) hold a byte that ROM entry `rom` loads.
bool Touches(const GfxRom& rom, uint64_t begin, uint64_t end) {
    if (rom.size <= 0 || rom.offset < 0) return false;
    const uint64_t off = static_cast<uint64_t>(rom.offset), size = static_cast<uint64_t>(rom.size);
    // Half-open ranges overlap when the larger start lies below the smaller end; ranges that
    // merely meet do not.
    if (!rom.alternate) return std::max(begin, off) < std::min(end, off + size);
    // An alternate ROM loads every second byte from off, the last at off + 2 * size - 2. With off
    // 0x100 and size 4 these are 0x100, 0x102, 0x104 and 0x106, and the range ends at 0x107.
    const uint64_t lo = std::max(begin, off), hi = std::min(end, off + 2 * size - 1);
    if (lo >= hi) return false;
    // An even distance means lo itself is loaded; from an odd one, the next byte must also be in
    // range. For off 0x100, the write [0x101, 0x102) misses the ROM while [0x101, 0x103) reaches
    // 0x102.
    return (lo - off) % 2 == 0 || lo + 1 < hi;
}

}  // namespace

std::string JournalPath(const GameDriverRecord& game) {
    return MakeGamePath(game, kBackupDirName, kJournalFileName, true);
}

bool JournalExists(const GameDriverRecord& game) { return IsRegularFile(JournalPath(game)); }

std::vector<uint8_t> JournalHeaderBytes(const GameDriverRecord& game, int64_t created) {
    // The layout is magic (8), creation time (8), image size (8) and ROM count (4), then for each
    // ROM a name length (2), the name, size (8) and CRC (4), and last a CRC of all before it.
    // ParseJournal reads the same order, so the two must change together.
    std::vector<uint8_t> v(kMagic, kMagic + sizeof kMagic);
    PutU64(v, static_cast<uint64_t>(created));
    PutU64(v, game.GfxRomData.size());
    PutU32(v, static_cast<uint32_t>(game.GfxRoms.size()));
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const std::string& name = game.GfxRoms[i].name;
        // An entry without a stamp gets a default one here and in ReplayJournal, so that it still
        // compares equal.
        const RomFileStamp stamp = i < game.GfxRomStamps.size() ? game.GfxRomStamps[i] : RomFileStamp{};
        // The length field has 16 bits, so the length and the copied name are capped alike;
        // otherwise the parser would lose its place.
        PutU16(v, static_cast<uint16_t>(std::min<size_t>(name.size(), 0xFFFF)));
        v.insert(v.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(name.size(), 0xFFFF)));
        PutU64(v, static_cast<uint64_t>(stamp.size));
        PutU32(v, stamp.crc);
    }
    PutU32(v, Crc32(v.data(), v.size()));
    return v;
}

std::vector<uint8_t> JournalRecordBytes(uint64_t offset, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> v;
    v.reserve(kRecordHead + bytes.size() + kRecordTail);
    PutU64(v, offset);
    PutU32(v, static_cast<uint32_t>(bytes.size()));
    v.insert(v.end(), bytes.begin(), bytes.end());
    PutU32(v, Crc32(v.data(), v.size()));
    return v;
}

JournalContents ParseJournal(std::span<const uint8_t> file) {
    JournalContents j;
    if (file.size() < sizeof kMagic || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return j;
    Reader r{file, sizeof kMagic};
    j.created = static_cast<int64_t>(r.Take(8));
    j.imageSize = r.Take(8);
    const uint64_t count = r.Take(4);
    // Every ROM takes at least 14 bytes of the header.
    if (!r.ok || count > r.Left() / 14) return j;
    for (uint64_t i = 0; i < count && r.ok; ++i) {
        JournalRom rom;
        const size_t length = static_cast<size_t>(r.Take(2));
        if (!r.ok || length > r.Left()) return j;
        rom.name.assign(reinterpret_cast<const char*>(file.data() + r.pos), length);
        r.pos += length;
        rom.size = static_cast<int64_t>(r.Take(8));
        rom.crc = static_cast<uint32_t>(r.Take(4));
        j.roms.push_back(std::move(rom));
    }
    const size_t headerEnd = r.pos;
    const uint32_t crc = static_cast<uint32_t>(r.Take(4));
    // Nothing in a header with a wrong CRC can be relied on, so the ROM list is dropped and
    // readable stays false.
    if (!r.ok || crc != Crc32(file.data(), headerEnd)) {
        j.roms.clear();
        return j;
    }
    // From here on damage costs only the tail: the records before it are kept and cut is set.
    j.readable = true;
    while (r.Left() > 0) {
        const size_t start = r.pos;
        const uint64_t offset = r.Take(8);
        const uint64_t length = r.Take(4);
        // The length is compared with what is left before it is subtracted, since the unsigned
        // difference would wrap. With 10 bytes left, a length of 7 leaves 3, too few for the CRC,
        // and the record counts as cut.
        if (!r.ok || length > r.Left() || r.Left() - length < kRecordTail) {
            j.cut = true;
            break;
        }
        const size_t bytesAt = r.pos;
        r.pos += static_cast<size_t>(length);
        const uint32_t recordCrc = static_cast<uint32_t>(r.Take(4));
        // The CRC covers offset and length as well as the bytes. Parsing stops at a mismatch,
        // because the length that leads to the next record may itself be wrong.
        if (recordCrc != Crc32(file.data() + start, bytesAt + static_cast<size_t>(length) - start)) {
            j.cut = true;
            break;
        }
        JournalRecord rec;
        rec.offset = offset;
        rec.bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(bytesAt),
                         file.begin() + static_cast<std::ptrdiff_t>(bytesAt + length));
        j.records.push_back(std::move(rec));
    }
    return j;
}

JournalContents ReadJournal(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return {};
    return ParseJournal(bytes);
}

void JournalImageWrite(const GameDriverRecord& game, uint64_t offset, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    // One journal is open at a time; a write to another game closes the current one and starts
    // that game's own.
    if (g_writer.fd < 0 || g_writer.path != JournalPath(game)) {
        if (!Create(game)) {
            Failed();
            return;
        }
    }
    // Someone removed the journal while it was open (duzuva-batch with
    // --discard-recovery, the user): a new one holds every unsaved change.
    struct stat st;
    if (fstat(g_writer.fd, &st) == 0 && st.st_nlink == 0 && !RewriteJournal(game)) {
        Failed();
        return;
    }
    // This is appended even after a rewrite; replaying the same bytes twice gives the same image.
    const std::vector<uint8_t> record = JournalRecordBytes(offset, bytes);
    if (!WriteAll(g_writer.fd, record.data(), record.size())) {
        Failed();
        return;
    }
    g_writer.pending = true;
    SyncJournalWhenDue();
}

void SyncJournalWhenDue() {
    // A record appended before the interval has passed stays pending until a later call here,
    // SyncJournal or a close.
    if (g_writer.fd >= 0 && g_writer.pending && SecondsSince(g_writer.lastSync) >= kJournalSyncSeconds) Sync();
}

void SyncJournal() { Sync(); }

void SyncJournalFromSignal() {
    // Only the atomic is read and only fdatasync called, both allowed in a signal handler.
    // g_writer may be half changed at that moment, so it is left alone; pending stays set and
    // costs at most one more sync.
    const int fd = g_signalFd.load();
    if (fd >= 0) ::fdatasync(fd);
}

void CloseJournal() { Close(); }

bool JournalOpen() { return g_writer.fd >= 0; }

void RemoveJournal(const GameDriverRecord& game) {
    const std::string path = JournalPath(game);
    // Closing first makes the next write create a new journal. Another game's open journal is not
    // disturbed.
    if (g_writer.path == path) Close();
    if (::unlink(path.c_str()) == 0) SyncDirectory(path);
}

bool RewriteJournal(const GameDriverRecord& game) {
    const std::string path = JournalPath(game);
    if (g_writer.path == path) Close();
    std::vector<uint8_t> bytes = JournalHeaderBytes(game, static_cast<int64_t>(time(nullptr)));
    std::vector<uint64_t> pages;
    for (const auto& [index, page] : game.GfxRomDataSaved.pages)
        if (page.differing > 0) pages.push_back(index);
    // Sorted by page index, so the records run upwards through the image whatever order the
    // container gives.
    std::sort(pages.begin(), pages.end());
    const std::vector<uint8_t>& image = game.GfxRomData;
    for (uint64_t index : pages) {
        const SavedImagePage& page = game.GfxRomDataSaved.pages.at(index);
        const uint64_t base = index * kSavedPageBytes;
        size_t j = 0;
        // Each run of differing bytes becomes one record, within its page. If bytes 5, 6 and 9 of
        // a page differ, it yields a record of 2 bytes at base + 5 and one of 1 byte at base + 9.
        // The second test stops at the end of the image when the page reaches past it.
        while (j < page.bytes.size() && base + j < image.size()) {
            if (image[base + j] == page.bytes[j]) {
                ++j;
                continue;
            }
            size_t k = j;
            while (k < page.bytes.size() && base + k < image.size() && image[base + k] != page.bytes[k]) ++k;
            const std::vector<uint8_t> record =
                JournalRecordBytes(base + j, std::span<const uint8_t>(image.data() + base + j, k - j));
            bytes.insert(bytes.end(), record.begin(), record.end());
            j = k;
        }
    }
    MakeBackupDirectory(game);
    // Written and synced under another name, then renamed over the journal, so that the path holds
    // either the old journal or the complete new one, even after a crash.
    const std::string temp = path + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectory(path);
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    Adopt(fd, path);
    return true;
}

ReplayResult ReplayJournal(GameDriverRecord& game, const JournalContents& journal) {
    ReplayResult result;
    result.records = journal.records.size();
    result.cut = journal.cut;
    if (!journal.readable) {
        result.unreadable = true;
        return result;
    }
    // An entry whose file is not the one the journal was written against.
    std::vector<bool> changed(game.GfxRoms.size(), false);
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const RomFileStamp now = i < game.GfxRomStamps.size() ? game.GfxRomStamps[i] : RomFileStamp{};
        // Entries are matched by position, then by name, size and CRC. A different image size
        // marks every entry as changed, since offsets may no longer mean the same bytes.
        changed[i] = i >= journal.roms.size() || journal.roms[i].name != game.GfxRoms[i].name ||
                     journal.roms[i].size != now.size || journal.roms[i].crc != now.crc ||
                     journal.imageSize != game.GfxRomData.size();
        // Several entries can load from one file; its name is listed once.
        if (changed[i] && std::find(result.changedFiles.begin(), result.changedFiles.end(), game.GfxRoms[i].name) ==
                              result.changedFiles.end())
            result.changedFiles.push_back(game.GfxRoms[i].name);
    }
    for (const JournalRecord& rec : journal.records) {
        const uint64_t end = rec.offset + rec.bytes.size();
        // The first test catches a sum that wraps: offset 2^64 - 2 with 4 bytes gives end 2, which
        // would pass the second test alone.
        if (end < rec.offset || end > game.GfxRomData.size()) continue;
        bool touchesChanged = false;
        for (size_t i = 0; i < game.GfxRoms.size() && !touchesChanged; ++i)
            touchesChanged = changed[i] && Touches(game.GfxRoms[i], rec.offset, end);
        // A record is left out whole, even if only one of its bytes belongs to a changed file.
        if (touchesChanged) continue;
        // Records are applied in file order, so the latest write to a byte wins.
        WriteImageBytes(game, rec.offset, rec.bytes, false);
        ++result.replayed;
    }
    return result;
}

std::string JournalTimeText(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "an earlier session";
    // The modification time is that of the last append, not the creation time held in the header.
    const time_t when = st.st_mtim.tv_sec;
    struct tm local;
    localtime_r(&when, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

RecoveryNotice RecoveryNoticeFor(const ReplayResult& r) {
    RecoveryNotice n;
    if (r.unreadable) {
        n.line1 = "The recovery journal is damaged:";
        n.line2 = "nothing could be recovered.";
        return n;
    }
    const bool leftOut = r.replayed < r.records || r.cut;
    if (!leftOut) return n;
    // A cut tail counts as one more change: 5 whole records of which 4 were replayed, plus a cut
    // one, read "Recovered 4 of 6 changes."
    n.line1 = Format("Recovered %zu of %zu changes.", r.replayed, r.records + (r.cut ? 1 : 0));
    if (!r.changedFiles.empty()) {
        n.line2 = "Left out: " + r.changedFiles[0] +
                  (r.changedFiles.size() > 1 ? Format(" and %zu more", r.changedFiles.size() - 1) : "") +
                  " changed";
    }
    if (r.cut) n.line3 = "Left out: a last change, cut short";
    // With no changed file to name, the text about the cut moves up so that no blank line is left
    // between.
    if (n.line2.empty()) std::swap(n.line2, n.line3);
    return n;
}
