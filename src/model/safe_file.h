// Writing a file so that nobody ever finds it half-written: the bytes go to
// a new file in the same directory, which is flushed to disk and then renamed
// over the old one. A failure or a kill at any point leaves the old file as it
// was (or no file, when there was none) or the new file whole.
//
// Every writer of the program uses this: ROM files, backups, patches, driver
// files, pictures. The new file gets the old file's permissions (and owner,
// where allowed); a file that is read-only, or a directory, is refused before
// anything is created, so it fails as a plain open for writing would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class SafeFileWriter {
public:
    explicit SafeFileWriter(std::string path);
    // A new file that was not committed is removed; the old file stays.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the new file. False when the target cannot be written (it is
    // read-only or not a plain file, its directory is missing or not
    // writable); nothing has changed on disk then.
    bool Open();
    bool IsOpen() const { return fd_ >= 0; }

    // Buffered writes. False once any write has failed; the failure sticks,
    // so callers may test only the last write, or only Commit.
    bool Write(const void* data, size_t size);
    bool Write(std::span<const uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    bool Put(uint8_t byte);

    // Flushes the new file to disk and renames it over the target. False
    // when a write, the flush or the rename failed; the new file is then
    // removed and the target is as it was.
    bool Commit();
    // Drops the new file; the target is as it was.
    void Discard();

    // The path as given.
    const std::string& Path() const { return path_; }
    // errno of the first failure, 0 when there was none.
    int Error() const { return error_; }

private:
    bool Flush();
    void Fail(int error);

    std::string path_;
    std::string target_;  // the file really replaced: a symbolic link's target
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    std::string buffer_;
};

enum class SafeWriteResult {
    Ok,
    OpenFailed,   // nothing written; the target is as it was
    WriteFailed,  // writing or committing failed; the target is as it was
};

// Writes `bytes` as the whole new content of `path` through SafeFileWriter.
SafeWriteResult WriteFileSafely(const std::string& path, std::span<const uint8_t> bytes);
SafeWriteResult WriteFileSafely(const std::string& path, std::string_view text);

// Called with the target path after each rename, for tests that cut a
// series of writes short (a child process that stops after its first file).
// nullptr removes it.
using SafeFileCommitHook = void (*)(const std::string& target);
void SetSafeFileCommitHook(SafeFileCommitHook hook);
