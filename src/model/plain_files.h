// Small helpers over plain files that every level shares: a descriptor that
// closes itself, the regular-file test, a file's size and its whole contents.
// Writers go through safe_file.h instead.
#pragma once

#include <cstdint>
#include <string>

// Closes a file descriptor when it goes out of scope.
struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

// Creates a directory that only its owner may create, open and list files
// in (0700): the program's working directories (a game's, its backups, the
// user's home of the program). An existing directory is no error; false
// when there is no directory at `path` afterwards.
bool MakeWorkingDirectory(const std::string& path);

// Whether a regular file (or a link to one) lies at `path`.
bool IsRegularFile(const std::string& path);
// The same for entry `name` of the directory open as `dirFd`, whose type
// readdir gave as `type`: a directory scan asks the system only when the
// type is unknown or a link.
bool IsRegularEntry(int dirFd, const char* name, unsigned char type);
// The size of the regular file at `path`, or -1 when there is none.
int64_t RegularFileSize(const std::string& path);

// The whole regular file at `path` into `contents` (a std::string or a
// std::vector<uint8_t>). False when there is none, it cannot be read or it
// is longer than `limit` bytes; `contents` is then unspecified.
template <typename Contents>
bool ReadWholeFile(const std::string& path, Contents& contents, uint64_t limit = UINT64_MAX);
