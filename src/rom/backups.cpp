#include "rom/backups.h"
#include "model/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "model/prompts.h"
#include "model/safe_file.h"
#include "rom/game_paths.h"

namespace {

constexpr size_t kCopyBlock = 1 << 20;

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
    SafeFileWriter out(destination);
    if (!out.Open()) {
        ShowError("Couldn't create backup");
        return false;
    }
    std::vector<uint8_t> block(kCopyBlock);
    int64_t copied = 0;
    for (;;) {
        const ssize_t n = ::read(in.fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A copy cut short by a read error is no backup.
            out.Discard();
            ShowError("Couldn't copy ROM");
            return false;
        }
        if (n == 0) break;
        out.Write(block.data(), static_cast<size_t>(n));
        copied += n;
    }
    if (!out.Commit()) {
        ShowError("Couldn't create backup");
        return false;
    }
    // The whole file has been copied before its length is judged, so a file
    // of the wrong length leaves a complete copy behind.
    if (copied != size) {
        ShowError("Couldn't copy ROM");
        return false;
    }
    return true;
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
            MakeWorkingDirectory(MakeGamePath(game, kBackupDirName, "", false));
            directoryMade = true;
        }
        if (!CopyRomFile(GameRomPath(game, rom.name), backup, rom.size)) return false;
    }
    return true;
}

bool BackupRoms() { return BackupRoms(GameDriver); }
