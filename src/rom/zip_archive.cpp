#include "rom/zip_archive.h"

#include <zip.h>

#include <algorithm>

#include "model/text.h"
#include "model/plain_files.h"

namespace {

// Blocks in which ReadBlocks hands a member on.
constexpr size_t kZipBlock = size_t{1} << 20;

// Closes an open member when it goes out of scope.
struct MemberFile {
    zip_file_t* file;
    ~MemberFile() {
        if (file) zip_fclose(file);
    }
};

// After a member's claimed bytes, the next read must find its end: only
// then has the library compared the CRC32, and a member that gives more
// than it claims (a zip bomb in disguise) is caught here. The library checks
// no CRC32 of an empty member: the empty text's is 0.
ZipRead Finish(zip_file_t* file, const ZipMember& member) {
    uint8_t extra;
    if (zip_fread(file, &extra, 1) != 0 || (member.size == 0 && member.crc != 0)) return ZipRead::Damaged;
    return ZipRead::Ok;
}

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
        for (char& c : member.file) c = FoldCase(c);
        member.size = st.size;
        member.crc = st.crc;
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
    MemberFile in{zip_fopen_index(archive_, member.index, 0)};
    if (!in.file) return ZipRead::Damaged;
    const size_t size = static_cast<size_t>(member.size);
    while (got < size) {
        const zip_int64_t n = zip_fread(in.file, to + got, size - got);
        if (n <= 0) return ZipRead::Damaged;
        got += static_cast<size_t>(n);
    }
    return Finish(in.file, member);
}

ZipRead ZipArchive::ReadBlocks(const ZipMember& member, uint64_t limit,
                               const std::function<void(const uint8_t*, size_t)>& sink) {
    if (member.size > limit) return ZipRead::TooLarge;
    MemberFile in{zip_fopen_index(archive_, member.index, 0)};
    if (!in.file) return ZipRead::Damaged;
    // One block for every member of the archive: its pages are touched once.
    if (block_.size() < std::min<uint64_t>(member.size, kZipBlock))
        block_.resize(static_cast<size_t>(std::min<uint64_t>(member.size, kZipBlock)));
    uint64_t done = 0;
    while (done < member.size) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(member.size - done, block_.size()));
        const zip_int64_t n = zip_fread(in.file, block_.data(), want);
        if (n <= 0) return ZipRead::Damaged;
        sink(block_.data(), static_cast<size_t>(n));
        done += static_cast<uint64_t>(n);
    }
    return Finish(in.file, member);
}
