/*
 * Makes patch files from the differences between a game's ROMs and their backups, and rebuilds
 * ROMs from a backup and its patch. GeneratePatches and ApplyPatches go through the game's
 * graphics ROMs and collect the outcomes in one PatchResult, so a problem with one ROM does not
 * stop the others. Files are brought to the size given for the ROM before they are compared or
 * patched. A rebuild starts from the backup, not from the present ROM, and a patched ROM is
 * complete in memory before its file is opened for writing.
 */
#include "rom/patch_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include "model/plain_files.h"
#include "model/safe_file.h"
#include "rom/backups.h"
#include "rom/bps_patch.h"
#include "rom/game_paths.h"
#include "rom/ips_patch.h"

namespace {

constexpr const char* kBpsSuffix = ".bps";

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf cuts the text at 1023 characters, so a very long path shortens the message but cannot
// overrun the buffer.
std::string Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, so a symbolic link whose target is gone still counts as
    // existing and RemoveOld unlinks it.
    return lstat(path.c_str(), &st) == 0;
}

// Opens a regular file for reading; -1 when there is none or it cannot be read.
int OpenRegular(const std::string& path) {
    // The type is checked below on the open descriptor, not on the path, so it belongs to the very
    // file that will be read. On success the caller owns the descriptor.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The first `size` bytes of a file, bytes past its end reading as 0xFF.
// False when it cannot be opened or read.
bool ReadToSize(const std::string& path, int64_t size, std::vector<uint8_t>& bytes) {
    FileDescriptor in(OpenRegular(path));
    if (in.fd < 0) return false;
    try {
        // Filled before reading, so a short file needs no extra step: with a size of 4096 and a
        // file of 4000 bytes, the last 96 stay 0xFF. A longer file is read only up to `size`.
        bytes.assign(static_cast<size_t>(size), 0xFF);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t got = 0;
    while (got < bytes.size()) {
        // read may return fewer bytes than asked for, so the loop goes on from `got`. An
        // interrupting signal is no error, and 0 means the end of the file.
        const ssize_t n = ::read(in.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Removes an older patch file; true when none is left.
bool RemoveOld(const std::string& path, PatchResult& result, const std::string& rom) {
    // A file that is not there counts as removed; only a failed unlink is reported.
    if (!Exists(path) || ::unlink(path.c_str()) == 0) return true;
    result.Problem(Line("ERROR: Failed to remove old patch file: \"%s\"", path.c_str()), rom);
    return false;
}

void WritePatch(const std::string& path, const std::vector<uint8_t>& bytes, PatchResult& result,
                const std::string& rom) {
    // The path enters result.made only after the write succeeded, so a failed patch is not listed.
    if (WriteFileSafely(path, bytes) == SafeWriteResult::Ok) {
        result.made.push_back(path);
        return;
    }
    result.Problem(Line("ERROR: Failed to create patch file: \"%s\" skipping", path.c_str()), rom);
}

std::string CutShortLine(const std::string& patch, const std::string& rom) {
    return Line("Patch file \"%s\" is cut short: rom \"%s\" left as it was", patch.c_str(), rom.c_str());
}

// The ROM rebuilt by the IPS patch at `patchPath`; false after its line.
bool RebuildWithIps(const std::string& patchPath, const std::string& name, std::vector<uint8_t>& rom,
                    PatchResult& result) {
    FileDescriptor patch(OpenRegular(patchPath));
    if (patch.fd < 0) {
        result.Problem(Line("Invalid Patch file \"%s\"", patchPath.c_str()), name);
        return false;
    }
    // `rom` is input and output: it enters holding the backup's bytes, and the records are laid
    // over them in place. After any status but Applied it may be half patched, and ApplyRomPatch
    // returns without writing it.
    const IpsOutcome outcome = ApplyIpsPatch(patch.fd, rom);
    const char* path = patchPath.c_str();
    const char* n = name.c_str();
    switch (outcome.status) {
        case IpsStatus::Applied: return true;
        case IpsStatus::NotAPatch: result.Problem(Line("Invalid Patch file \"%s\"", path), name); break;
        case IpsStatus::Cut: result.Problem(CutShortLine(patchPath, name), name); break;
        case IpsStatus::PastTheEnd:
            result.Problem(Line("Patch file \"%s\" reaches byte %lld, past the %zu bytes of rom \"%s\" (it was made "
                                "for a longer file): rom left as it was",
                                path, static_cast<long long>(outcome.at), rom.size(), n),
                           name);
            break;
        case IpsStatus::CutsTheFile:
            result.Problem(Line("Patch file \"%s\" cuts rom \"%s\" to %lld bytes, short of the %zu the driver gives, "
                                "so the game would no longer load: rom left as it was",
                                path, n, static_cast<long long>(outcome.at), rom.size()),
                           name);
            break;
        case IpsStatus::ReadError:
            result.Problem(Line("ERROR: Failed to read patch file \"%s\": rom \"%s\" left as it was", path, n), name);
            break;
    }
    return false;
}

// The ROM rebuilt by the BPS patch at `patchPath` from its backup `source`;
// false after its line.
bool RebuildWithBps(const std::string& patchPath, const std::string& name, const std::vector<uint8_t>& source,
                    std::vector<uint8_t>& rom, PatchResult& result) {
    const char* path = patchPath.c_str();
    const char* n = name.c_str();
    std::vector<uint8_t> patch;
    // A patch that rebuilds the ROM needs at most about two bytes for each
    // of its bytes; a larger file is no patch of it.
    if (!IsRegularFile(patchPath) || !ReadWholeFile(patchPath, patch, 2 * uint64_t{source.size()} + (1 << 20))) {
        // A missing, irregular, unreadable or overlong file gets this one message. For a ROM of 4
        // MiB the limit is 2 * 4 + 1 = 9 MiB.
        result.Problem(Line("Invalid Patch file \"%s\"", path), name);
        return false;
    }
    // A BPS patch copies pieces out of its source, so the source must stay unchanged during the
    // rebuild and `rom` is a separate buffer. The last argument is the size the result has to
    // have, here that of the backup.
    const BpsOutcome outcome = ApplyBpsPatch(patch, source, rom, source.size());
    switch (outcome.status) {
        case BpsStatus::Applied: return true;
        case BpsStatus::NotAPatch: result.Problem(Line("Invalid Patch file \"%s\"", path), name); break;
        case BpsStatus::Damaged:
            result.Problem(Line("BPS patch file \"%s\" is damaged (its CRC32 does not match): rom \"%s\" left as it was",
                                path, n),
                           name);
            break;
        case BpsStatus::OtherSource:
            result.Problem(Line("BPS patch file \"%s\" is for another version of rom \"%s\" (made from CRC32 %08X, "
                                "the backup has %08X): rom left as it was",
                                path, n, outcome.patchSourceCrc, outcome.sourceCrc),
                           name);
            break;
        case BpsStatus::OtherSize:
            result.Problem(Line("BPS patch file \"%s\" makes a file of %llu bytes, not the %zu bytes of rom \"%s\": rom "
                                "left as it was",
                                path, static_cast<unsigned long long>(outcome.targetSize), source.size(), n),
                           name);
            break;
        case BpsStatus::Broken:
            result.Problem(Line("BPS patch file \"%s\" is broken: rom \"%s\" left as it was", path, n), name);
            break;
        case BpsStatus::WrongTarget:
            result.Problem(Line("BPS patch file \"%s\" does not give the CRC32 it names: rom \"%s\" left as it was",
                                path, n),
                           name);
            break;
    }
    return false;
}

}  // namespace

unsigned ParsePatchFormats(const std::string& text) {
    if (text == "ips") return kIpsPatch;
    if (text == "bps") return kBpsPatch;
    if (text == "both") return kBothPatchFormats;
    return 0;
}

const char* PatchFormatsName(unsigned formats) {
    // The values are bit flags that MakeRomPatch tests one by one; whatever is not a single format
    // is named "both", 0 included.
    switch (formats) {
        case kIpsPatch: return "ips";
        case kBpsPatch: return "bps";
        default: return "both";
    }
}

std::string PatchFilePath(const GameDriverRecord& game, const std::string& name) {
    return MakeGamePath(game, kPatchDirName, name, true);
}

std::string BpsPatchFilePath(const GameDriverRecord& game, const std::string& name) {
    // The added suffix lets the IPS and BPS patches of one ROM lie side by side.
    return PatchFilePath(game, name) + kBpsSuffix;
}

void MakeRomPatch(const GameDriverRecord& game, const std::string& name, int64_t size, unsigned formats,
                  PatchResult& result) {
    const std::string backupPath = BackupFilePath(game, name);
    // Without a backup there is nothing to compare with, so the ROM is passed over without a
    // message.
    if (!Exists(backupPath)) return;
    const bool tooLargeForIps = size > kMaxPatchedRomSize;
    // Only a request for IPS alone fails here; with both formats a large ROM still gets its BPS
    // patch.
    if (formats == kIpsPatch && tooLargeForIps) {
        result.Problem(Line("ERROR: Rom \"%s\" is larger than 16 MiB, more than a patch file can address\n skipping",
                            name.c_str()),
                       name);
        return;
    }
    // Both are read to the same size, which MakeIpsPatch requires of its two inputs.
    std::vector<uint8_t> backup, rom;
    if (!ReadToSize(GameRomPath(game, name), size, rom)) {
        result.Problem(Line("ERROR: Failed to open modified rom \"%s\"\n skipping", name.c_str()), name);
        return;
    }
    // A backup that is there but cannot be read would otherwise pass for
    // one that is missing.
    if (!ReadToSize(backupPath, size, backup)) {
        result.Problem(Line("ERROR: Failed to read backup \"%s\"\n skipping", backupPath.c_str()), name);
        return;
    }
    const std::string ipsPath = PatchFilePath(game, name);
    const std::string bpsPath = BpsPatchFilePath(game, name);
    // For a ROM of 32 MiB and both formats, `ips` is false and `bps` true: an old IPS patch is
    // removed below and a BPS patch written.
    const bool ips = (formats & kIpsPatch) && !tooLargeForIps;
    const bool bps = (formats & kBpsPatch) || tooLargeForIps;
    if (backup == rom) {
        // The patch directory describes the differences as they are now.
        RemoveOld(ipsPath, result, name);
        RemoveOld(bpsPath, result, name);
        return;
    }
    // The file of a format that is not made must go: ApplyRomPatch prefers BPS, so an old .bps
    // file left beside a new IPS patch would be applied in its place.
    if (ips) WritePatch(ipsPath, MakeIpsPatch(backup, rom), result, name);
    else RemoveOld(ipsPath, result, name);
    if (bps) WritePatch(bpsPath, MakeBpsPatch(backup, rom), result, name);
    else RemoveOld(bpsPath, result, name);
}

PatchResult GeneratePatches(const GameDriverRecord& game, unsigned formats) {
    PatchResult result;
    // An existing directory is no error; a missing one shows as the failure
    // to create each patch file.
    MakeWorkingDirectory(MakeGamePath(game, kPatchDirName, "", false));
    for (const GfxRom& rom : game.GfxRoms) MakeRomPatch(game, rom.name, rom.size, formats, result);
    return result;
}

void ApplyRomPatch(const GameDriverRecord& game, const std::string& name, int64_t size, PatchResult& result) {
    const std::string backupPath = BackupFilePath(game, name);
    const std::string romPath = GameRomPath(game, name);
    // A backup that is already there is kept and not made again from the present ROM, so applying
    // the same patch twice starts from the same bytes and gives the same ROM.
    if (!IsRegularFile(backupPath)) {
        // Made from the ROM file as it is (or the zip member it was loaded
        // from), inside the backup directory only (the copy fails, with its
        // error, when there is none).
        CopyOriginalRom(game, name, backupPath, size);
        // Whether the copy worked is judged by the file being there afterwards.
        if (!IsRegularFile(backupPath)) {
            result.Problem(Line("ERROR: Rom \"%s\" has no backup to rebuild it from\n skipping", name.c_str()), name);
            return;
        }
    }
    const std::string bpsPath = BpsPatchFilePath(game, name);
    const std::string ipsPath = PatchFilePath(game, name);
    // BPS wins when both patches exist. The test is only for being there, so a damaged BPS file or
    // a directory of that name ends in a message, not in a fallback to the IPS patch or the plain
    // backup.
    const bool bps = Exists(bpsPath);
    if (!bps && !Exists(ipsPath)) {
        // No patch means no changes, so the ROM becomes its backup again.
        if (CopyRomFile(backupPath, romPath, size))
            result.made.push_back(romPath);
        else
            result.Problem(Line("ERROR: Rom \"%s\" could not be copied from its backup", name.c_str()), name);
        return;
    }
    std::vector<uint8_t> backup, rom;
    if (!ReadToSize(backupPath, size, backup)) {
        result.Problem(Line("ERROR: Failed to read backup \"%s\"\n skipping", backupPath.c_str()), name);
        return;
    }
    if (bps) {
        if (!RebuildWithBps(bpsPath, name, backup, rom, result)) return;
    } else {
        // The backup's buffer is handed over and patched in place, which saves a second copy. Only
        // this branch may do so, since RebuildWithBps still reads the backup while it builds
        // `rom`.
        rom = std::move(backup);
        if (!RebuildWithIps(ipsPath, name, rom, result)) return;
    }
    // Reached only after a rebuild that succeeded, so a bad patch leaves the ROM file as it was.
    SafeFileWriter out(romPath);
    if (!out.Open()) {
        result.Problem(Line("ERROR: Failed to open rom \"%s\" for writing\n skipping", name.c_str()), name);
        return;
    }
    out.Write(rom);
    // The path is added to result.made only after Commit, the one check made after writing.
    if (!out.Commit()) {
        result.Problem(Line("ERROR: Failed to write rom \"%s\"\n skipping", name.c_str()), name);
        return;
    }
    result.made.push_back(romPath);
}

PatchResult ApplyPatches(const GameDriverRecord& game) {
    PatchResult result;
    // ROMs without a patch are visited too and set back to their backup.
    for (const GfxRom& rom : game.GfxRoms) ApplyRomPatch(game, rom.name, rom.size, result);
    return result;
}
