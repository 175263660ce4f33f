/*
 * Builds byte patterns and zip files for the tests, then falsifies those files on disk. WriteZip
 * makes an honest archive with libzip; the helpers after it edit the finished file's bytes
 * directly, so the zip must already be written and closed. The two Claim functions share one
 * search of the central directory and leave the member's data and local header as they were. A
 * failed ASSERT here returns from the helper only, and the calling test runs on.
 */
#include "zip_fixtures.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>

#include "rom/rom_crc.h"
#include "test_support.h"

namespace test {

std::vector<uint8_t> Ramp(size_t n, uint8_t first, uint8_t step) {
    std::vector<uint8_t> v(n);
    // The cast keeps the low eight bits: 0x90 + 5 * 31 = 299 is stored as 43.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + step * i);
    return v;
}

uint32_t CrcOf(const std::vector<uint8_t>& bytes) { return Crc32(bytes.data(), bytes.size()); }

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip_open " << error;
    for (const ZipEntry& entry : entries) {
        // libzip keeps the pointer and reads the data in zip_close, so the entries must live until
        // then; the 0 leaves the buffer's ownership with the caller.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

namespace {

// Central directory records: "PK\1\2", the name at 46, its length at 28,
// the CRC32 at 16, the uncompressed size at 24.
void ClaimMemberField(const std::filesystem::path& path, const std::string& name, size_t field, uint32_t value) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
        if (std::memcmp(bytes.data() + at, "PK\1\2", 4) != 0) continue;
        const size_t nameLength = bytes[at + 28] | bytes[at + 29] << 8;
        // A signature met by chance inside member data can give any length, so the name must fit
        // in the file before it is compared.
        if (at + 46 + nameLength > bytes.size()) continue;
        if (std::string(bytes.begin() + at + 46, bytes.begin() + at + 46 + nameLength) != name) continue;
        // Zip fields are little-endian, low byte first: 0xFFFFFFF0 becomes F0 FF FF FF.
        for (int k = 0; k < 4; ++k) bytes[at + field + k] = static_cast<uint8_t>(value >> (8 * k));
        WriteBytes(path, bytes);
        return;
    }
    ADD_FAILURE() << "no member " << name << " in " << path;
}

}  // namespace

void ClaimMemberSize(const std::filesystem::path& path, const std::string& name, uint32_t size) {
    ClaimMemberField(path, name, 24, size);
}

void ClaimMemberCrc(const std::filesystem::path& path, const std::string& name, uint32_t crc) {
    ClaimMemberField(path, name, 16, crc);
}

void ReplaceBytes(const std::filesystem::path& path, const std::vector<uint8_t>& from,
                  const std::vector<uint8_t>& to) {
    ASSERT_EQ(from.size(), to.size());
    std::vector<uint8_t> bytes = ReadBytes(path);
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end()) << "pattern not in " << path;
    std::copy(to.begin(), to.end(), at);
    WriteBytes(path, bytes);
}

void CutFile(const std::filesystem::path& path, uintmax_t size) { std::filesystem::resize_file(path, size); }

}  // namespace test
