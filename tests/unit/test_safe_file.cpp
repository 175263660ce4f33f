// Files written through a new file and a rename: whole or not at all, with
// the old file's permissions, and refused where a plain write would fail.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/safe_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using SafeFileTest = test::TempDirTest;

// Returns the permission bits with setuid, setgid and sticky, and masks out the file type that
// st_mode also carries.
mode_t ModeOf(const fs::path& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// Everything in the directory: no new file may be left behind.
std::vector<std::string> Entries(const fs::path& dir = ".") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SafeFileTest, CreatesANewFileWithTheUsualPermissions) {
    // The umask belongs to the whole process, so it is fixed for one call and put back at once.
    // The usual creation mode 0666 without the bits of 022 gives the 0644 expected below.
    const mode_t old = umask(022);
    EXPECT_EQ(WriteFileSafely("new.bin", std::string_view("hello")), SafeWriteResult::Ok);
    umask(old);
    EXPECT_EQ(test::ReadFile("new.bin"), "hello");
    EXPECT_EQ(ModeOf("new.bin"), 0644u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"new.bin"});
}

TEST_F(SafeFileTest, ReplacesAFileAndKeepsItsPermissions) {
    // None of these modes is the 0644 a new file would commonly get, so each shows that the mode
    // was taken from the old file. 0755 has execute bits, and 0200 has no read bit.
    for (mode_t mode : {0600u, 0640u, 0755u, 0200u}) {
        SCOPED_TRACE(mode);
        // The old contents are longer, so a leftover tail would show if the file were overwritten
        // in place without being cut.
        test::WriteFile("rom.bin", "old contents, longer than the new");
        ASSERT_EQ(chmod("rom.bin", mode), 0);
        EXPECT_EQ(WriteFileSafely("rom.bin", std::string_view("new")), SafeWriteResult::Ok);
        EXPECT_EQ(test::ReadFile("rom.bin"), "new");
        EXPECT_EQ(ModeOf("rom.bin"), mode);
        EXPECT_EQ(Entries(), std::vector<std::string>{"rom.bin"});
    }
}

// A rename needs write permission on the directory, not on the file it replaces, so it would
// succeed over a read-only file. Open therefore has to refuse such a target itself, as it does a
// directory, a missing parent and an empty path.
TEST_F(SafeFileTest, RefusesWhatAPlainWriteCouldNotWrite) {
    test::WriteFile("ro.bin", "keep");
    ASSERT_EQ(chmod("ro.bin", 0444), 0);
    fs::create_directory("dir");
    struct Case {
        const char* path;
    } cases[] = {{"ro.bin"}, {"dir"}, {"missing/x.bin"}, {""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SafeFileWriter w(c.path);
        EXPECT_FALSE(w.Open());
        EXPECT_NE(w.Error(), 0);
        // After a failed Open, the later calls must fail too, so a caller that checks only Commit
        // still learns of it.
        EXPECT_FALSE(w.Write(std::string_view("x")));
        EXPECT_FALSE(w.Commit());
    }
    EXPECT_EQ(test::ReadFile("ro.bin"), "keep");
    EXPECT_EQ(ModeOf("ro.bin"), 0444u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dir", "ro.bin"}));
    // A new file made inside the target instead of beside it would show up here.
    EXPECT_TRUE(fs::is_empty("dir"));
}

TEST_F(SafeFileTest, AWriterNotCommittedLeavesTheOldFile) {
    test::WriteFile("rom.bin", "old");
    {
        // The inner scope ends the writer without Commit, so its destructor has to remove the new
        // file.
        SafeFileWriter w("rom.bin");
        ASSERT_TRUE(w.Open());
        EXPECT_TRUE(w.Write(std::string(200000, 'x')));
        EXPECT_EQ(Entries().size(), 2u);  // the new file beside the old
    }
    EXPECT_EQ(test::ReadFile("rom.bin"), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"rom.bin"});

    SafeFileWriter w("rom.bin");
    ASSERT_TRUE(w.Open());
    w.Put('y');
    // Discard ends the write for good: the Commit after it reports failure and does not rename.
    w.Discard();
    EXPECT_FALSE(w.Commit());
    EXPECT_EQ(test::ReadFile("rom.bin"), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"rom.bin"});
}

// Single bytes and large blocks are mixed so that bytes still waiting from Put must go out before
// a following block. Blocks come at i = 0, 20000, 40000 and 60000, with 100000 to 160000 bytes and
// a different letter each.
TEST_F(SafeFileTest, SmallAndLargeWritesArriveInOrder) {
    std::string expected;
    SafeFileWriter w("mixed.bin");
    ASSERT_TRUE(w.Open());
    for (int i = 0; i < 70000; ++i) {
        w.Put(static_cast<uint8_t>(i));
        expected.push_back(static_cast<char>(i));
        if (i % 20000 == 0) {
            const std::string big(100000 + i, static_cast<char>('a' + i % 26));
            w.Write(big);
            expected += big;
        }
    }
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(test::ReadFile("mixed.bin"), expected);
}

// A write the file system refuses part-way (here a file size limit) fails
// the commit and leaves the old file whole.
TEST_F(SafeFileTest, AFailedWriteLeavesTheOldFile) {
    test::WriteFile("rom.bin", "old");
    // The limit is set in a child process because it would otherwise hold for the test program and
    // its later tests.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process. When it is ignored, the write that passes the limit
        // fails with EFBIG instead.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        SafeFileWriter w("rom.bin");
        if (!w.Open()) _exit(2);
        // The result is not looked at, so Commit has to remember the failed write.
        w.Write(std::string(300000, 'x'));
        const bool committed = w.Commit();
        // The exit code tells the parent which step went wrong: 2 for Open, 3 for a commit that
        // succeeded, 4 for another error number. _exit runs no destructors, so the new file must
        // already be gone when the failed Commit returns.
        _exit(committed ? 3 : (w.Error() == EFBIG ? 0 : 4));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadFile("rom.bin"), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"rom.bin"});
}

TEST_F(SafeFileTest, ASymbolicLinkStaysAndItsFileIsReplaced) {
    test::WriteFile("real/rom.bin", "old");
    fs::create_symlink("real/rom.bin", "link.bin");
    // A rename onto link.bin itself would replace the link with a plain file and leave
    // real/rom.bin old, so the link has to be followed first.
    EXPECT_EQ(WriteFileSafely("link.bin", std::string_view("new")), SafeWriteResult::Ok);
    EXPECT_TRUE(fs::is_symlink("link.bin"));
    EXPECT_EQ(test::ReadFile("real/rom.bin"), "new");
    EXPECT_EQ(Entries("real"), std::vector<std::string>{"rom.bin"});
}

TEST_F(SafeFileTest, LongNamesAndPathsWork) {
    // Common file systems allow 255 bytes in a name, so a new file named by adding a long suffix
    // to this one could not be created. The directory adds 8 * 61 = 488 characters.
    const std::string name(250, 'n');
    std::string dir;
    for (int i = 0; i < 8; ++i) dir += std::string(60, static_cast<char>('a' + i)) + "/";
    fs::create_directories(dir);
    EXPECT_EQ(WriteFileSafely(dir + name, std::string_view("x")), SafeWriteResult::Ok);
    EXPECT_EQ(test::ReadFile(dir + name), "x");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{name});
}

// The hook is a free function without any context of its own, so it collects the names in a global
// that the test clears first.
std::vector<std::string> g_committed;
void Record(const std::string& target) { g_committed.push_back(target); }

TEST_F(SafeFileTest, TheCommitHookSeesEachRenamedFile) {
    g_committed.clear();
    SetSafeFileCommitHook(&Record);
    WriteFileSafely("a.bin", std::string_view("1"));
    // The missing directory makes this write fail, so there is no rename and no call of the hook.
    WriteFileSafely("missing/b.bin", std::string_view("2"));
    WriteFileSafely("c.bin", std::string_view("3"));
    // Takes the hook out again, which also keeps it from recording the writes of later tests.
    SetSafeFileCommitHook(nullptr);
    WriteFileSafely("d.bin", std::string_view("4"));
    EXPECT_EQ(g_committed, (std::vector<std::string>{"a.bin", "c.bin"}));
}

}  // namespace
