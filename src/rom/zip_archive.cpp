#include "rom/zip_archive.h"

#include <zip.h>

#include <algorithm>

#include "model/text.h"
#include "model/plain_files.h"
#include "rom/rom_crc.h"

namespace {

// Blocks in which ReadBlocks hands a member on.
constexpr size_t kZipBlock = size_t{1} << 20;

// Reads one member from its start. A stored member (kept as it is and not
// encrypted, its stored length its length) is read as it lies, as two
// ranges, and its CRC32 is checked here with the program's own, several
// times faster than the one the library checks a whole read with; any other
// member is read through the library, which inflates it and compares its
// CRC32 once the read reaches its end.
class MemberReader {
public:
    MemberReader(struct zip* archive, const ZipMember& member) : archive_(archive), member_(member) {
        if (!member.stored) file_ = zip_fopen_index(archive, member.index, 0);
        else NextRange();
    }
    ~MemberReader() {
        if (file_) zip_fclose(file_);
        CloseRange();
    }
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;

    bool Opened() const { return file_ || range_; }

    // Up to `n` bytes into `to`; 0 at the end, -1 when reading failed.
    zip_int64_t Read(uint8_t* to, size_t n) {
        if (file_) return zip_fread(file_, to, n);
        for (;;) {
            if (!range_) return failed_ ? -1 : 0;
            const zip_int64_t got = zip_source_read(range_, to, n);
            if (got > 0) {
                crc_ = Crc32(to, static_cast<size_t>(got), crc_);
                done_ += static_cast<uint64_t>(got);
                return got;
            }
            if (got < 0) return -1;
            NextRange();
        }
    }

    // Once every claimed byte is read: whether the member ends there with
    // the CRC32 it claims. A member read through the library must give
    // nothing more (a zip bomb in disguise is caught here), and only that
    // read makes the library compare the CRC32; the library compares none
    // for an empty member, whose CRC32 is 0.
    ZipRead Finish() {
        if (!file_) return done_ == member_.size && crc_ == member_.crc ? ZipRead::Ok : ZipRead::Damaged;
        uint8_t extra;
        if (zip_fread(file_, &extra, 1) != 0 || (member_.size == 0 && member_.crc != 0)) return ZipRead::Damaged;
        return ZipRead::Ok;
    }

private:
    // A range short of the whole member is given without the library's
    // CRC32: all but the last byte, then the last byte.
    void NextRange() {
        CloseRange();
        if (ranges_ == 2) return;
        const uint64_t start = ranges_ == 0 ? 0 : member_.size - 1;
        const uint64_t length = ranges_ == 0 ? member_.size - 1 : 1;
        ++ranges_;
        range_ = zip_source_zip(archive_, archive_, member_.index, 0, start, static_cast<zip_int64_t>(length));
        if (range_ && zip_source_open(range_) != 0) {
            zip_source_free(range_);
            range_ = nullptr;
        }
        failed_ = range_ == nullptr;
    }
    void CloseRange() {
        if (!range_) return;
        zip_source_close(range_);
        zip_source_free(range_);
        range_ = nullptr;
    }

    struct zip* archive_;
    const ZipMember& member_;
    zip_file_t* file_ = nullptr;
    zip_source_t* range_ = nullptr;
    int ranges_ = 0;
    bool failed_ = false;
    uint64_t done_ = 0;
    uint32_t crc_ = 0;
};

}  // namespace

bool UsableMemberName(std::string_view name) {
    if (name.empty() || name.back() == '/' || name.back() == '\\') return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() > 1 && name[1] == ':') return false;  // a drive letter
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

ZipArchive::ZipArchive(struct zip* archive) : archive_(archive) {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) continue;
        const zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_CRC;
        if ((st.valid & needed) != needed || !st.name || !UsableMemberName(st.name)) continue;
        ZipMember member;
        member.index = static_cast<uint64_t>(i);
        member.name = st.name;
        member.file = FileNamePart(member.name, "/\\");
        member.size = st.size;
        member.crc = st.crc;
        const zip_uint64_t layout = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        member.stored = (st.valid & layout) == layout && st.comp_method == ZIP_CM_STORE &&
                        st.encryption_method == ZIP_EM_NONE && st.comp_size == st.size && st.size >= 2;
        members_.push_back(std::move(member));
    }
}

ZipArchive::~ZipArchive() { zip_discard(archive_); }

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path) {
    if (!IsRegularFile(path)) return nullptr;
    int error = 0;
    struct zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return nullptr;
    return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
}

std::unique_ptr<ZipArchive> ZipArchive::FromBytes(std::span<const uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    struct zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return nullptr;
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
}

const ZipMember* ZipArchive::FindByName(std::string_view name) const {
    for (const ZipMember& member : members_)
        if (EqualsFolded(member.file, name)) return &member;
    return nullptr;
}

const ZipMember* ZipArchive::FindStored(std::string_view name) const {
    for (const ZipMember& member : members_)
        if (member.name == name) return &member;
    return nullptr;
}

const ZipMember* ZipArchive::FindByCrc(uint32_t crc, uint64_t size) const {
    for (const ZipMember& member : members_)
        if (member.crc == crc && member.size == size) return &member;
    return nullptr;
}

ZipRead ZipArchive::ReadInto(const ZipMember& member, uint8_t* to, size_t room, size_t& got) {
    got = 0;
    if (member.size > room) return ZipRead::TooLarge;
    MemberReader in(archive_, member);
    if (!in.Opened()) return ZipRead::Damaged;
    const size_t size = static_cast<size_t>(member.size);
    while (got < size) {
        const zip_int64_t n = in.Read(to + got, size - got);
        if (n <= 0) return ZipRead::Damaged;
        got += static_cast<size_t>(n);
    }
    return in.Finish();
}

ZipRead ZipArchive::ReadBlocks(const ZipMember& member, uint64_t limit,
                               const std::function<void(const uint8_t*, size_t)>& sink) {
    if (member.size > limit) return ZipRead::TooLarge;
    MemberReader in(archive_, member);
    if (!in.Opened()) return ZipRead::Damaged;
    // One block for every member of the archive: its pages are touched once.
    if (block_.size() < std::min<uint64_t>(member.size, kZipBlock))
        block_.resize(static_cast<size_t>(std::min<uint64_t>(member.size, kZipBlock)));
    uint64_t done = 0;
    while (done < member.size) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(member.size - done, block_.size()));
        const zip_int64_t n = in.Read(block_.data(), want);
        if (n <= 0) return ZipRead::Damaged;
        sink(block_.data(), static_cast<size_t>(n));
        done += static_cast<uint64_t>(n);
    }
    return in.Finish();
}
