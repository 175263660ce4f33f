/*
 * Tests and sizes files through stat calls that follow links, and reads a whole file only once
 * that test has passed.
 */
#include "model/plain_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

FileDescriptor::~FileDescriptor() {
    if (fd >= 0) ::close(fd);
}

bool IsRegularEntry(int dirFd, const char* name, unsigned char type) {
    if (type == DT_REG) return true;
    // Some file systems report no type, and a link's type says nothing of its target, so both go
    // on to fstatat, which follows links when its flags are 0.
    if (type != DT_UNKNOWN && type != DT_LNK) return false;
    struct stat st;
    return fstatat(dirFd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

bool MakeWorkingDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return true;
    struct stat st;
    // errno is tested first, since stat may overwrite it.
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) { return IsRegularEntry(AT_FDCWD, path.c_str(), DT_UNKNOWN); }

int64_t RegularFileSize(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

template <typename Contents>
bool ReadWholeFile(const std::string& path, Contents& contents, uint64_t limit) {
    // A directory opens as a stream too, with a size that means nothing.
    if (!IsRegularFile(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1; a file of exactly limit bytes still passes.
    if (size < 0 || static_cast<uint64_t>(size) > limit) return false;
    in.seekg(0);
    contents.resize(static_cast<size_t>(size));
    // An empty file reads zero bytes and succeeds; one that shrank since the seek fails.
    return static_cast<bool>(in.read(reinterpret_cast<char*>(contents.data()), size));
}

// The template's body is in this source file, so another contents type needs its own line here.
template bool ReadWholeFile(const std::string&, std::string&, uint64_t);
template bool ReadWholeFile(const std::string&, std::vector<uint8_t>&, uint64_t);
