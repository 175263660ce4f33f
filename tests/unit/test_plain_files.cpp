// The shared plain-file helpers: what counts as a regular file, and whole
// reads that refuse directories, missing files and files over their limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/plain_files.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using PlainFilesTest = test::TempDirTest;

TEST_F(PlainFilesTest, RegularFilesAndLinksToThemCount) {
    test::WriteFile("file", "abc");
    fs::create_directory("dir");
    fs::create_symlink("file", "link");
    fs::create_symlink("dir", "dirlink");
    fs::create_symlink("absent", "dangling");
    EXPECT_TRUE(IsRegularFile("file"));
    EXPECT_TRUE(IsRegularFile("link"));
    for (const char* path : {"dir", "dirlink", "dangling", "absent", ""}) EXPECT_FALSE(IsRegularFile(path)) << path;
    EXPECT_EQ(RegularFileSize("file"), 3);
    EXPECT_EQ(RegularFileSize("dir"), -1);
    EXPECT_EQ(RegularFileSize("absent"), -1);
}

TEST_F(PlainFilesTest, WholeReadsTakeEveryByteUpToTheirLimit) {
    const std::string text("a\0b\r\n\xff", 6);
    test::WriteFile("file", text);
    std::string asText;
    ASSERT_TRUE(ReadWholeFile("file", asText));
    EXPECT_EQ(asText, text);
    std::vector<uint8_t> asBytes;
    ASSERT_TRUE(ReadWholeFile("file", asBytes, 6));
    EXPECT_EQ(asBytes, (std::vector<uint8_t>{'a', 0, 'b', '\r', '\n', 0xff}));
    EXPECT_FALSE(ReadWholeFile("file", asBytes, 5)) << "one byte over the limit";
    test::WriteFile("empty", "");
    ASSERT_TRUE(ReadWholeFile("empty", asText));
    EXPECT_TRUE(asText.empty());
    // A directory opens as a stream too; it must not be taken for a file.
    fs::create_directory("dir");
    EXPECT_FALSE(ReadWholeFile("dir", asText));
    EXPECT_FALSE(ReadWholeFile("dir", asBytes));
    EXPECT_FALSE(ReadWholeFile("absent", asText));
}

}  // namespace
