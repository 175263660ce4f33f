// Reading ROM files out of a zip file, the way arcade sets are kept (one zip
// per game). A zip is only ever read. Member names are matched, never used
// as paths: folders inside the zip are ignored, letter case does not count,
// and a member whose name climbs out (".."), is absolute or is empty is not
// offered at all. Every read is bounded by a size the caller checked first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;

// One member of a zip as its central directory describes it.
struct ZipMember {
    uint64_t index = 0;  // its number in the zip
    std::string name;    // as stored, folders included
    std::string file;    // the part after the last '/' or '\'
    uint64_t size = 0;   // its length, as the zip claims it
    uint32_t crc = 0;    // its CRC32, as the zip claims it
    bool stored = false; // kept as it is (not compressed, not encrypted)
};

// How reading a member ended.
enum class ZipRead {
    Ok,       // every byte, with the CRC32 the zip gives
    TooLarge, // the member claims more bytes than were allowed: nothing read
    Damaged,  // the bytes could not be read, were fewer or more than claimed,
              // or have another CRC32
};

class ZipArchive {
public:
    // The zip at `path`; nothing when there is no such file or it is not a
    // zip that can be read.
    static std::unique_ptr<ZipArchive> Open(const std::string& path);
    // A zip held in memory (which must outlive the archive).
    static std::unique_ptr<ZipArchive> FromBytes(std::span<const uint8_t> bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::vector<ZipMember>& Members() const { return members_; }

    // The member whose file name is `name` without regard to letter case
    // (folders ignored; the first in the zip when several are); else null.
    const ZipMember* FindByName(std::string_view name) const;
    // The member stored under exactly `name`; else null.
    const ZipMember* FindStored(std::string_view name) const;
    // The first member of CRC32 `crc` and `size` bytes; else null.
    const ZipMember* FindByCrc(uint32_t crc, uint64_t size) const;

    // Reads `member` whole into `to`, which has room for `room` bytes: a
    // member claiming more is refused before anything is read. `got` is the
    // number of bytes read.
    ZipRead ReadInto(const ZipMember& member, uint8_t* to, size_t room, size_t& got);
    // Reads `member` whole, at most `limit` bytes, handing it to `sink` in
    // blocks as it comes (the block is only valid during the call).
    ZipRead ReadBlocks(const ZipMember& member, uint64_t limit,
                       const std::function<void(const uint8_t*, size_t)>& sink);

private:
    explicit ZipArchive(struct zip* archive);
    struct zip* archive_;
    std::vector<ZipMember> members_;
    std::vector<uint8_t> block_;  // ReadBlocks hands the bytes on from here
};

// Whether a member name may be offered: not empty, not a folder, not
// absolute, no ".." part (with '/' or '\' separating).
bool UsableMemberName(std::string_view name);
