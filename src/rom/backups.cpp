#include "rom/backups.h"
#include "model/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "model/prompts.h"
#include "model/safe_file.h"
#include "rom/game_paths.h"
#include "rom/zip_archive.h"

namespace {

constexpr size_t kCopyBlock = 1 << 20;

// Writes a copy through a new file and a rename: `copy` hands the bytes to
// the writer it is given and tells whether it read them all. The whole
// source is copied before its length is judged, so a source too short
// leaves a complete copy behind. A longer one is no fault: saving rewrites
// only the bytes its entry gives and keeps the rest.
template <typename Copy>
bool WriteCopy(const std::string& destination, int64_t size, Copy copy) {
    SafeFileWriter out(destination);
    if (!out.Open()) {
        ShowError("Couldn't create backup");
        return false;
    }
    int64_t copied = 0;
    if (!copy([&](const uint8_t* data, size_t n) {
            out.Write(data, n);
            copied += static_cast<int64_t>(n);
        })) {
        // A copy cut short by a read error is no backup.
        out.Discard();
        ShowError("Couldn't copy ROM");
        return false;
    }
    if (!out.Commit()) {
        ShowError("Couldn't create backup");
        return false;
    }
    if (copied < size) {
        ShowError("Couldn't copy ROM");
        return false;
    }
    return true;
}

// Copies the zip member a ROM file was loaded from, when the zip still holds
// it as it was then (same CRC32 and length).
bool CopyZipMember(const std::string& zipPath, const GfxRomMember& loaded, const std::string& destination,
                   int64_t size) {
    std::unique_ptr<ZipArchive> zip = ZipArchive::Open(zipPath);
    const ZipMember* member = zip ? zip->FindStored(loaded.name) : nullptr;
    if (!member || member->crc != loaded.crc || member->size != static_cast<uint64_t>(loaded.size)) {
        ShowError("Couldn't open ROM for backup");
        return false;
    }
    return WriteCopy(destination, size, [&](auto write) {
        return zip->ReadBlocks(*member, member->size, write) == ZipRead::Ok;
    });
}

}  // namespace

std::string BackupFilePath(const GameDriverRecord& game, const std::string& name) {
    return MakeGamePath(game, kBackupDirName, name, true);
}

bool CopyRomFile(const std::string& source, const std::string& destination, int64_t size) {
    FileDescriptor in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st;
    if (in.fd < 0 || fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ShowError("Couldn't open ROM for backup");
        return false;
    }
    return WriteCopy(destination, size, [&](auto write) {
        std::vector<uint8_t> block(kCopyBlock);
        for (;;) {
            const ssize_t n = ::read(in.fd, block.data(), block.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            write(block.data(), static_cast<size_t>(n));
        }
    });
}

const GfxRomMember* LoadedMember(const GameDriverRecord& game, const std::string& name) {
    if (game.RomZip.empty()) return nullptr;
    for (size_t i = 0; i < game.GfxRomMembers.size() && i < game.GfxRoms.size(); ++i)
        if (game.GfxRoms[i].name == name && !game.GfxRomMembers[i].name.empty()) return &game.GfxRomMembers[i];
    return nullptr;
}

bool CopyOriginalRom(const GameDriverRecord& game, const std::string& name, const std::string& destination,
                     int64_t size) {
    const std::string file = GameRomPath(game, name);
    const GfxRomMember* member = LoadedMember(game, name);
    if (!member || IsRegularFile(file)) return CopyRomFile(file, destination, size);
    return CopyZipMember(game.RomZip, *member, destination, size);
}

bool BackupRoms(const GameDriverRecord& game) {
    // Every ROM is looked at, not only the first: after a backup that
    // stopped part-way, the ROMs without a copy get one before any ROM file
    // is written.
    bool directoryMade = false;
    for (const GfxRom& rom : game.GfxRoms) {
        const std::string backup = BackupFilePath(game, rom.name);
        if (IsRegularFile(backup)) continue;
        if (!directoryMade) {
            // A failure here shows as the copy's "Couldn't create backup".
            MakeBackupDirectory(game);
            directoryMade = true;
        }
        if (!CopyOriginalRom(game, rom.name, backup, rom.size)) return false;
    }
    return true;
}

bool BackupRoms() { return BackupRoms(GameDriver); }
