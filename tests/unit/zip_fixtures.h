// Zip files for the tests, written with libzip: stored or deflated members,
// and the small surgeries that make a zip lie about a member.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct ZipEntry {
    std::string name;
    std::vector<uint8_t> bytes;
    bool deflate = false;
};

// n bytes first, first + step, first + 2 step, ... (mod 256).
std::vector<uint8_t> Ramp(size_t n, uint8_t first, uint8_t step);
uint32_t CrcOf(const std::vector<uint8_t>& bytes);

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// Makes the central directory claim `size` bytes, or the CRC32 `crc`, for
// member `name`.
void ClaimMemberSize(const std::filesystem::path& path, const std::string& name, uint32_t size);
void ClaimMemberCrc(const std::filesystem::path& path, const std::string& name, uint32_t crc);

// Replaces the first occurrence of `from` in the file's bytes with `to` (of
// the same length); fails the test when there is none.
void ReplaceBytes(const std::filesystem::path& path, const std::vector<uint8_t>& from,
                  const std::vector<uint8_t>& to);

// The file cut to its first `size` bytes.
void CutFile(const std::filesystem::path& path, uintmax_t size);

}  // namespace test
