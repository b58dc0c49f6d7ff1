// The checks on paths on Windows: its codes for a folder, hard links as
// the same file, folders and names with either separator and a drive.
#include "platform/file_checks.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/windows_files.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;
using testing::U8;
using testing::WindowsFiles;

TEST_F(WindowsFiles, FolderCheckAndSameFile)
{
    Put(dir / "afile", "x");
    EXPECT_EQ(FailureOf([&] { CheckExportFolder(U8(dir / "s.csv")); }).code, 0);
    EXPECT_EQ(FailureOf([&] { CheckExportFolder(U8(dir / "missing" / "s.csv")); }).code, 2);
    EXPECT_EQ(FailureOf([&] { CheckExportFolder(U8(dir / "missing" / "deeper" / "s.csv")); }).code, 3);
    EXPECT_EQ(FailureOf([&] { CheckExportFolder(U8(dir / "afile" / "s.csv")); }).code, 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no probe left

    Put(dir / "raindata.txt", "x");
    ASSERT_TRUE(::CreateHardLinkW((dir / "h.csv").wstring().c_str(), (dir / "raindata.txt").wstring().c_str(),
                                  nullptr));
    EXPECT_TRUE(IsSameFile(U8(dir / "h.csv"), U8(dir / "raindata.txt")));
    EXPECT_TRUE(IsSameFile(U8(dir / "raindata.txt"), U8(dir / "." / "raindata.txt")));
    EXPECT_FALSE(IsSameFile(U8(dir / "afile"), U8(dir / "raindata.txt")));
    EXPECT_FALSE(IsSameFile(U8(dir / "missing.csv"), U8(dir / "missing.csv")));
}

TEST(WindowsPaths, FolderAndName)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"raindata.txt", ".", "raindata.txt"},     {"out\\s.csv", "out", "s.csv"},
        {"out/s.csv", "out", "s.csv"},             {"C:\\s.csv", "C:\\", "s.csv"},
        {"C:s.csv", "C:", "s.csv"},                {"\\s.csv", "\\", "s.csv"},
        {"C:\\a\\b\\", "C:\\a\\b", ""},            {"\\\\server\\share\\s.csv", "\\\\server\\share", "s.csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    }
}

}  // namespace
}  // namespace chicago
