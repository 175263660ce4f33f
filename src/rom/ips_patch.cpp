#include "rom/ips_patch.h"
#include "model/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "rom/backups.h"
#include "rom/game_paths.h"
#include "undo/history.h"

namespace {

constexpr size_t kReadBlock = 1 << 16;

void Report(std::FILE* report, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Report(std::FILE* report, const char* format, ...) {
    if (!report) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(report, format, args);
    va_end(args);
    std::fflush(report);
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Reads up to `count` bytes; fewer only at the end of the file. -1 on error.
ssize_t ReadFully(int fd, uint8_t* to, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, to + got, std::min(count - got, kReadBlock));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Blocks reused from one file to the next, so that no call pays for fresh
// memory.
std::vector<uint8_t>& Block(int which) {
    static std::vector<uint8_t> blocks[2];
    if (blocks[which].size() != kReadBlock) blocks[which].resize(kReadBlock);
    return blocks[which];
}

uint64_t Word(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Whether 32 bytes from a and b are equal.
bool SameWords(const uint8_t* a, const uint8_t* b) {
    return ((Word(a) ^ Word(b)) | (Word(a + 8) ^ Word(b + 8)) | (Word(a + 16) ^ Word(b + 16)) |
            (Word(a + 24) ^ Word(b + 24))) == 0;
}

// Reads a plain file block by block; bytes past its end read as 0xFF.
class BlockReader {
public:
    explicit BlockReader(const std::string& path) : in_{::open(path.c_str(), O_RDONLY | O_CLOEXEC)} {
        struct stat st;
        ok_ = in_.fd >= 0 && fstat(in_.fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    bool ok() const { return ok_; }
    // The next `count` bytes into `to`; false on a read error.
    bool Next(uint8_t* to, size_t count) {
        size_t got = 0;
        if (!atEnd_) {
            const ssize_t n = ReadFully(in_.fd, to, count);
            if (n < 0) return false;
            got = static_cast<size_t>(n);
            atEnd_ = got < count;
        }
        std::memset(to + got, 0xFF, count - got);
        return true;
    }

private:
    FileDescriptor in_;
    bool ok_ = false;
    bool atEnd_ = false;
};

// The records of a patch as they are found: runs of changed bytes, closed
// after 65535 bytes, none starting at the offset that reads as "EOF".
class RecordMaker {
public:
    explicit RecordMaker(SafeFileWriter& patch) : patch_(patch) {
        data_.reserve(kMaxPatchRecordLength);
    }
    // Byte j of the ROM differs from the backup; `previous` is the ROM's
    // byte j - 1, which the backup shares when no run is open.
    void Changed(size_t j, uint8_t value, uint8_t previous) {
        if (!open_) {
            open_ = true;
            start_ = j;
            data_.clear();
            // The byte before is unchanged, so taking it in changes nothing.
            if (j == kPatchEofOffset) {
                start_ = j - 1;
                data_.push_back(previous);
            }
        }
        data_.push_back(value);
        // A full record would let the next one start at "EOF": it ends a
        // byte early instead.
        if (data_.size() == kMaxPatchRecordLength ||
            (data_.size() == kMaxPatchRecordLength - 1 && start_ + data_.size() == kPatchEofOffset - 1))
            Close();
    }
    void Close() {
        if (!open_) return;
        open_ = false;
        if (!started_) {
            started_ = true;
            if (!patch_.Open()) return;
            patch_.Write(std::string_view("PATCH"));
        }
        WritePatchRecord(static_cast<uint32_t>(start_), data_, patch_);
    }
    bool open() const { return open_; }
    bool started() const { return started_; }

private:
    SafeFileWriter& patch_;
    std::vector<uint8_t> data_;
    size_t start_ = 0;
    bool open_ = false;
    bool started_ = false;
};

// Reads a patch file in blocks.
class PatchReader {
public:
    explicit PatchReader(int fd) : fd_(fd), buffer_(Block(1)) {}
    // Exactly `count` bytes to `to` (nullptr skips them); false at the end
    // of the file or on an error.
    bool Read(uint8_t* to, size_t count) {
        while (count > 0) {
            if (pos_ == end_ && !Fill()) return false;
            const size_t n = std::min(count, end_ - pos_);
            if (to) {
                std::memcpy(to, buffer_.data() + pos_, n);
                to += n;
            }
            pos_ += n;
            count -= n;
        }
        return true;
    }
    // Reads up to `count` bytes; the number read.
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

private:
    bool Fill() {
        const ssize_t n = ReadFully(fd_, buffer_.data(), buffer_.size());
        if (n <= 0) return false;
        pos_ = 0;
        end_ = static_cast<size_t>(n);
        return true;
    }
    int fd_;
    std::vector<uint8_t>& buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

// A record of a patch being applied, cut to the ROM's size. Its bytes are
// `value` repeated (run-length) or payload[data ...].
struct PatchRecord {
    uint32_t offset;
    uint32_t length;
    uint32_t order;
    bool repeat;
    uint8_t value;
    size_t data;
};

enum class PatchRead { Read, NotAPatch, Cut };

// Reads every record of a patch file. Bytes past `size` are dropped
// (`beyond` is set); `length` becomes the length after "EOF" when the patch
// gives one.
PatchRead ReadPatch(int fd, int64_t size, std::vector<PatchRecord>& records, std::vector<uint8_t>& payload,
                    bool& beyond, int64_t& length) {
    PatchReader in(fd);
    uint8_t header[5];
    if (!in.Read(header, 5) || std::memcmp(header, "PATCH", 5) != 0) return PatchRead::NotAPatch;
    const uint64_t limit = static_cast<uint64_t>(size);
    for (;;) {
        uint32_t offset, count;
        if (!in.Number(3, offset)) return PatchRead::Cut;
        if (offset == kPatchEofOffset) break;
        if (!in.Number(2, count)) return PatchRead::Cut;
        PatchRecord r{offset, 0, static_cast<uint32_t>(records.size()), count == 0, 0, payload.size()};
        uint32_t bytes = count;
        if (r.repeat && (!in.Number(2, bytes) || !in.Read(&r.value, 1))) return PatchRead::Cut;
        const uint64_t inside = offset < limit ? std::min<uint64_t>(bytes, limit - offset) : 0;
        r.length = static_cast<uint32_t>(inside);
        beyond |= inside < bytes;
        if (!r.repeat) {
            payload.resize(payload.size() + inside);
            if (!in.Read(inside ? payload.data() + r.data : nullptr, inside)) return PatchRead::Cut;
            if (!in.Read(nullptr, bytes - inside)) return PatchRead::Cut;
        }
        if (r.length) records.push_back(r);
    }
    // A length after "EOF" cuts the file; anything else after it is no part
    // of the patch.
    uint8_t tail[4];
    if (in.ReadSome(tail, 4) == 3) length = static_cast<int64_t>(tail[0]) << 16 | tail[1] << 8 | tail[2];
    return PatchRead::Read;
}

}  // namespace

std::string PatchFilePath(const GameDriverRecord& game, const std::string& name) {
    return MakeGamePath(game, kPatchDirName, name, true);
}

bool WritePatchRecord(uint32_t offset, std::span<const uint8_t> data, SafeFileWriter& patch) {
    const size_t length = data.size();
    const uint8_t head[5] = {static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 8),
                             static_cast<uint8_t>(offset), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length)};
    patch.Write(head, sizeof head);
    return patch.Write(data);
}

void MakeRomPatch(const GameDriverRecord& game, const std::string& name, int64_t size, std::FILE* report) {
    const std::string backupPath = BackupFilePath(game, name);
    if (!IsRegularFile(backupPath)) return;
    if (size > kMaxPatchedRomSize) {
        Report(report, "ERROR: Rom \"%s\" is larger than 16 MiB, more than a patch file can address\n skipping\n",
               name.c_str());
        return;
    }
    BlockReader rom(GameRomPath(game, name));
    BlockReader backup(backupPath);
    if (!rom.ok()) {
        Report(report, "ERROR: Failed to open modified rom \"%s\"\n skipping\n", name.c_str());
        return;
    }
    if (!backup.ok()) return;

    const std::string patchPath = PatchFilePath(game, name);
    SafeFileWriter patch(patchPath);
    RecordMaker records(patch);
    std::vector<uint8_t>& a = Block(0);
    std::vector<uint8_t>& b = Block(1);
    uint8_t previous = 0;
    for (int64_t pos = 0; pos < size; pos += static_cast<int64_t>(kReadBlock)) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(size - pos, static_cast<int64_t>(kReadBlock)));
        if (!backup.Next(a.data(), n) || !rom.Next(b.data(), n)) {
            Report(report, "ERROR: Failed to read rom \"%s\" or its backup\n skipping\n", name.c_str());
            return;
        }
        size_t i = 0;
        while (i < n) {
            if (!records.open()) {
                // Equal stretches are skipped 256, then 32 bytes at a time.
                while (i + 256 <= n && std::memcmp(a.data() + i, b.data() + i, 256) == 0) i += 256;
                while (i + 32 <= n && SameWords(a.data() + i, b.data() + i)) i += 32;
                while (i < n && a[i] == b[i]) ++i;
                if (i == n) break;
            }
            if (a[i] != b[i]) {
                records.Changed(static_cast<size_t>(pos) + i, b[i], i ? b[i - 1] : previous);
            } else {
                records.Close();
            }
            ++i;
        }
        previous = b[n - 1];
    }
    records.Close();

    if (!records.started()) {
        // The patch directory describes the differences as they are now.
        if (Exists(patchPath) && ::unlink(patchPath.c_str()) != 0)
            Report(report, "ERROR: Failed to remove old patch file: \"%s\"\n", patchPath.c_str());
        return;
    }
    bool written = patch.IsOpen();
    if (written) {
        patch.Write(std::string_view("EOF"));
        written = patch.Commit();
    }
    if (!written) Report(report, "ERROR: Failed to create patch file: \"%s\" skipping\n", patchPath.c_str());
}

void GeneratePatches(const GameDriverRecord& game, std::FILE* report) {
    // An existing directory is no error; a missing one shows as the failure
    // to create each patch file.
    MakeWorkingDirectory(MakeGamePath(game, kPatchDirName, "", false));
    for (const GfxRom& rom : game.GfxRoms) MakeRomPatch(game, rom.name, rom.size, report);
}

void GeneratePatches() { GeneratePatches(GameDriver, stdout); }

void ApplyRomPatch(const GameDriverRecord& game, const std::string& name, int64_t size, std::FILE* report) {
    const std::string backupPath = BackupFilePath(game, name);
    const std::string romPath = GameRomPath(game, name);
    if (!IsRegularFile(backupPath)) {
        // Made from the ROM file as it is (or the zip member it was loaded
        // from), inside the backup directory only (the copy fails, with its
        // error, when there is none).
        CopyOriginalRom(game, name, backupPath, size);
        if (!IsRegularFile(backupPath)) return;
    }
    const std::string patchPath = PatchFilePath(game, name);
    if (!Exists(patchPath)) {
        CopyRomFile(backupPath, romPath, size);
        return;
    }

    FileDescriptor patch{::open(patchPath.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st;
    if (patch.fd < 0 || fstat(patch.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Report(report, "Invalid Patch file \"%s\"\n", patchPath.c_str());
        return;
    }
    std::vector<PatchRecord> records;
    std::vector<uint8_t> payload;
    bool beyond = false;
    int64_t length = size;
    switch (ReadPatch(patch.fd, size, records, payload, beyond, length)) {
        case PatchRead::NotAPatch:
            Report(report, "Invalid Patch file \"%s\"\n", patchPath.c_str());
            return;
        case PatchRead::Cut:
            Report(report, "Patch file \"%s\" is cut short: rom \"%s\" left as it was\n", patchPath.c_str(),
                   name.c_str());
            return;
        case PatchRead::Read:
            break;
    }
    if (beyond)
        Report(report, "Patch file \"%s\" reaches past the %lld bytes of rom \"%s\": the bytes past them left out\n",
               patchPath.c_str(), static_cast<long long>(size), name.c_str());
    length = std::min(length, size);

    BlockReader backup(backupPath);
    SafeFileWriter out(romPath);
    if (!backup.ok()) {
        Report(report, "ERROR: Failed to read backup \"%s\"\n skipping\n", backupPath.c_str());
        return;
    }
    if (!out.Open()) {
        Report(report, "ERROR: Failed to open rom \"%s\" for writing\n skipping\n", name.c_str());
        return;
    }
    // The backup block by block, with the records that reach into each
    // block laid over it in file order.
    std::vector<PatchRecord> byStart = records;
    std::sort(byStart.begin(), byStart.end(),
              [](const PatchRecord& x, const PatchRecord& y) { return x.offset < y.offset; });
    std::vector<const PatchRecord*> here;
    std::vector<uint8_t>& block = Block(0);
    for (int64_t pos = 0; pos < length; pos += static_cast<int64_t>(kReadBlock)) {
        const int64_t n = std::min<int64_t>(length - pos, static_cast<int64_t>(kReadBlock));
        if (!backup.Next(block.data(), static_cast<size_t>(n))) {
            Report(report, "ERROR: Failed to read backup \"%s\"\n skipping\n", backupPath.c_str());
            return;
        }
        here.clear();
        auto first = std::lower_bound(byStart.begin(), byStart.end(), pos - int64_t{0x20000},
                                      [](const PatchRecord& r, int64_t at) { return r.offset < at; });
        for (auto it = first; it != byStart.end() && it->offset < pos + n; ++it)
            if (it->offset + static_cast<int64_t>(it->length) > pos) here.push_back(&*it);
        std::sort(here.begin(), here.end(), [](const PatchRecord* x, const PatchRecord* y) { return x->order < y->order; });
        for (const PatchRecord* r : here) {
            const int64_t from = std::max<int64_t>(r->offset, pos);
            const int64_t to = std::min<int64_t>(r->offset + static_cast<int64_t>(r->length), pos + n);
            uint8_t* dst = block.data() + (from - pos);
            if (r->repeat)
                std::memset(dst, r->value, static_cast<size_t>(to - from));
            else
                std::memcpy(dst, payload.data() + r->data + (from - r->offset), static_cast<size_t>(to - from));
        }
        out.Write(block.data(), static_cast<size_t>(n));
    }
    if (!out.Commit()) Report(report, "ERROR: Failed to write rom \"%s\"\n skipping\n", name.c_str());
}

void ApplyPatches(const GameDriverRecord& game, std::FILE* report) {
    for (const GfxRom& rom : game.GfxRoms) ApplyRomPatch(game, rom.name, rom.size, report);
}

// The current game's files change under its edits: the history starts again.
void ApplyPatches() {
    ApplyPatches(GameDriver, stdout);
    ClearUndoHistory();
}
