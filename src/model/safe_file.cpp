#include "model/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

SafeFileCommitHook g_commitHook = nullptr;

constexpr size_t kBufferSize = 64 * 1024;
// Room for the new file's name around the target's within NAME_MAX.
constexpr size_t kMaxBaseInTempName = 200;

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The file a path really names: a symbolic link is followed, so that the
// link stays and the file it points to is replaced.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : resolved.string();
}

bool WriteAll(int fd, const char* data, size_t size, int& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

}  // namespace

void SetSafeFileCommitHook(SafeFileCommitHook hook) { g_commitHook = hook; }

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {}

SafeFileWriter::~SafeFileWriter() { Discard(); }

void SafeFileWriter::Fail(int error) {
    if (!failed_) error_ = error ? error : EIO;
    failed_ = true;
}

bool SafeFileWriter::Open() {
    if (IsOpen()) return !failed_;
    if (path_.empty()) {
        Fail(ENOENT);
        return false;
    }
    target_ = ResolveTarget(path_);

    mode_t mode = 0666 & ~CurrentUmask();
    bool exists = false;
    struct stat st;
    if (stat(target_.c_str(), &st) == 0) {
        exists = true;
        if (!S_ISREG(st.st_mode)) {
            Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return false;
        }
        // Writable as a plain open would find it; the permission bits are
        // looked at too, since a superuser may open any file but a file
        // without write bits was made read-only on purpose.
        const int probe = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) {
            Fail(errno);
            return false;
        }
        ::close(probe);
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            Fail(EACCES);
            return false;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        Fail(errno);
        return false;
    }

    const std::filesystem::path t(target_);
    const std::string dir = t.has_parent_path() ? t.parent_path().string() : std::string(".");
    std::string base = t.filename().string().substr(0, kMaxBaseInTempName);
    std::string temp = dir + "/." + base + ".new-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    fd_ = fd;
    temp_ = std::move(temp);
    fchmod(fd_, mode);
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        // Only a superuser may give the file away; a group the user is in
        // works for anyone. Where neither is allowed the file is the user's.
        int owned = fchown(fd_, st.st_uid, st.st_gid);
        if (owned != 0) owned = fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
        (void)owned;
        fchmod(fd_, mode);  // a change of owner clears the set-id bits
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool SafeFileWriter::Flush() {
    if (failed_) return false;
    if (buffer_.empty()) return true;
    int error = 0;
    const bool ok = WriteAll(fd_, buffer_.data(), buffer_.size(), error);
    buffer_.clear();
    if (!ok) Fail(error);
    return ok;
}

bool SafeFileWriter::Write(const void* data, size_t size) {
    if (!IsOpen()) Fail(EBADF);
    if (failed_) return false;
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size <= kBufferSize) {
        buffer_.append(bytes, size);
        if (buffer_.size() == kBufferSize) return Flush();
        return true;
    }
    if (!Flush()) return false;
    if (size < kBufferSize) {
        buffer_.append(bytes, size);
        return true;
    }
    int error = 0;
    if (!WriteAll(fd_, bytes, size, error)) {
        Fail(error);
        return false;
    }
    return true;
}

bool SafeFileWriter::Put(uint8_t byte) {
    if (IsOpen() && !failed_ && buffer_.size() + 1 < kBufferSize) {
        buffer_.push_back(static_cast<char>(byte));
        return true;
    }
    return Write(&byte, 1);
}

bool SafeFileWriter::Commit() {
    if (!IsOpen()) Fail(EBADF);
    if (!Flush()) {
        Discard();
        return false;
    }
    // The data and what it takes to read it back (the size) reach the disk
    // before the rename; the timestamps need not.
    if (fdatasync(fd_) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    temp_.clear();
    const std::filesystem::path t(target_);
    SyncDirectory(t.has_parent_path() ? t.parent_path().string() : std::string("."));
    if (g_commitHook) g_commitHook(target_);
    return true;
}

void SafeFileWriter::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

SafeWriteResult WriteFileSafely(const std::string& path, std::span<const uint8_t> bytes) {
    SafeFileWriter writer(path);
    if (!writer.Open()) return SafeWriteResult::OpenFailed;
    writer.Write(bytes);
    return writer.Commit() ? SafeWriteResult::Ok : SafeWriteResult::WriteFailed;
}

SafeWriteResult WriteFileSafely(const std::string& path, std::string_view text) {
    return WriteFileSafely(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
