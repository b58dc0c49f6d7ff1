#include "platform/file_checks.h"

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/output_file.h"
#include "tests/platform/output_file_fixture.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using testing::CodeOf;

class FileChecks : public testing::OutputFileFixture {};

TEST_F(FileChecks, FolderCheck)
{
    Put("afile", "");
    fs::create_directory(dir / "out");
    struct Case {
        std::string path;
        int code;
    };
    const Case cases[] = {
        {Path("out/s.csv"), 0},       {Path("s.csv"), 0},        {"bare-name.csv", 0},
        {Path("missing/s.csv"), 2},   {Path("afile/s.csv"), 3},  {Path("afile/deeper/s.csv"), 3},
    };
    // The check alone, and as a file's creation makes it (on the folder's
    // descriptor there): the same codes.
    const auto created = [](const std::string& path) {
        TOutputFile f;
        return CodeOf([&] { f.Create(path); });
    };
    const fs::path previous = fs::current_path();
    fs::current_path(dir);  // for the bare name
    for (const Case& c : cases) {
        EXPECT_EQ(CodeOf([&] { CheckExportFolder(c.path); }), c.code) << c.path;
        EXPECT_EQ(created(c.path), c.code) << c.path;
    }
    fs::current_path(previous);
    // A device is written in place: its folder needs no write access.
    EXPECT_EQ(CodeOf([&] { CheckExportFolder("/dev/null"); }), 0);

    if (geteuid() != 0) {
        fs::permissions(dir / "out", fs::perms(0555));
        EXPECT_EQ(CodeOf([&] { CheckExportFolder(Path("out/s.csv")); }), kFileAccessDenied);
        EXPECT_EQ(created(Path("out/s.csv")), kFileAccessDenied);
        fs::permissions(dir / "out", fs::perms(0755));
    }
    // A read-only file system refuses even the superuser.
    fs::create_directory(dir / "ro");
    std::string why;
    const auto code = testing::RunOnSmallFileSystem(dir / "ro", 64 * 1024, [&] {
        if (mount(nullptr, (dir / "ro").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("cannot remount");
        return std::to_string(CodeOf([&] { CheckExportFolder(Path("ro/s.csv")); })) + " " +
               std::to_string(created(Path("ro/s.csv")));
    }, &why);
    if (!code)
        GTEST_SKIP() << "no read-only file system can be made here: " << why;
    EXPECT_EQ(*code, "5 5");
}

TEST_F(FileChecks, SameFileSeesLinks)
{
    Put("raindata.txt", "1\r\n");
    Put("other.csv", "1\r\n");
    fs::create_hard_link(dir / "raindata.txt", dir / "h.csv");
    fs::create_symlink(dir / "raindata.txt", dir / "s.csv");
    EXPECT_TRUE(IsSameFile(Path("h.csv"), Path("raindata.txt")));
    EXPECT_TRUE(IsSameFile(Path("s.csv"), Path("raindata.txt")));
    EXPECT_TRUE(IsSameFile(Path("raindata.txt"), (dir / "." / "raindata.txt").string()));
    EXPECT_FALSE(IsSameFile(Path("other.csv"), Path("raindata.txt")));
    EXPECT_FALSE(IsSameFile(Path("missing.csv"), Path("missing.csv")));
}

}  // namespace
}  // namespace chicago
