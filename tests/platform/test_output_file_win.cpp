// Files written whole on Windows: Windows' own error codes, its sharing
// rules as the lock, the read-only attribute, exports replaced whole.
#include "platform/output_file.h"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/native_file.h"
#include "tests/platform/windows_files.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;
using testing::ReadAll;
using testing::TFailure;
using testing::TOtherHandle;
using testing::U8;
using testing::WindowsFiles;

TEST_F(WindowsFiles, CreateIsRefusedWithWindowsCodesAndTheFileKept)
{
    struct Case {
        const char* what;
        const char* name;  // the data file's path below the scratch folder
        std::function<void(const fs::path&)> prepare;
        DWORD otherAccess, otherShare;  // another program's handle; 0, 0 for none
        int code;
        const char* message;
    };
    const auto put = [this](const fs::path& p) { Put(p, "theirs\r\n"); };
    const Case cases[] = {
        {"held by a handle that shares nothing", "raindata.txt", put, GENERIC_READ, 0, 32, "I/O error 32"},
        {"another writer that shares reading", "raindata.txt", put, GENERIC_WRITE, FILE_SHARE_READ, 32,
         "I/O error 32"},
        {"a reader that shares only reading", "raindata.txt", put, GENERIC_READ, FILE_SHARE_READ, 32, "I/O error 32"},
        {"the read-only attribute", "raindata.txt",
         [&](const fs::path& p) {
             put(p);
             testing::MakeReadOnly(p);
         },
         0, 0, 5, "File access denied"},
        {"a folder named raindata.txt", "raindata.txt", [](const fs::path& p) { fs::create_directory(p); }, 0, 0, 5,
         "File access denied"},
        {"a missing folder on the way", "missing/deeper/raindata.txt", [](const fs::path&) {}, 0, 0, 3,
         "Invalid filename"},
        {"a file where a folder should be", "afile/raindata.txt", [this](const fs::path&) { Put(dir / "afile", "x"); },
         0, 0, 3, "Invalid filename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        const fs::path p = dir / c.name;
        c.prepare(p);
        const std::string before = fs::is_regular_file(p) ? ReadAll(p) : "<none>";
        std::optional<TOtherHandle> other;
        if (c.otherAccess != 0) {
            other.emplace(p, c.otherAccess, c.otherShare);
            ASSERT_TRUE(other->opened()) << other->error();
        }
        TFileSet set;
        const TFailure f = FailureOf([&] { set.Create(U8(p)); });
        EXPECT_EQ(f.code, c.code);
        EXPECT_EQ(f.message, c.message);
        EXPECT_EQ(set.size(), 0u);
        other.reset();
        EXPECT_EQ(fs::is_regular_file(p) ? ReadAll(p) : "<none>", before);
    }
}

// While the program writes a file, and after it is in place until the run
// lets go of it, others may read it but not write it; afterwards they may.
TEST_F(WindowsFiles, AnOpenOrHeldFileCanBeReadButNotWritten)
{
    const fs::path p = dir / "raindata.txt";
    Put(p, "old\r\n");
    TFileSet set;
    TOutputFile& f = set.Create(U8(p));
    f.WriteLine("0.2604");
    const auto othersSee = [&] {
        const TOtherHandle reader(p, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        const TOtherHandle writer(p, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        return std::to_string(reader.opened()) + "/" + std::to_string(writer.opened() ? 0 : writer.error());
    };
    EXPECT_EQ(othersSee(), "1/32");  // being written
    EXPECT_EQ(FailureOf([&] { TFileSet second; second.Create(U8(p)); }).code, 32);
    set.Commit();
    EXPECT_EQ(ReadAll(p), "0.2604\r\n");
    EXPECT_EQ(othersSee(), "1/32");  // in place, still held
    set.Release();
    EXPECT_EQ(othersSee(), "1/0");
    EXPECT_EQ(FailureOf([&] { WriteLines(U8(p), 1); }).code, 0);
    // The folder, held for a run, refuses a second run.
    TFileSet first, second;
    first.LockFolder(U8(p));
    EXPECT_EQ(FailureOf([&] { second.LockFolder(U8(p)); }).code, 32);
    first.Release();
    EXPECT_EQ(FailureOf([&] { second.LockFolder(U8(p)); }).code, 0);
}

TEST_F(WindowsFiles, AnExportReplacesItsTargetWholeAtCommit)
{
    const fs::path t = dir / "s.csv";
    Put(t, "old\r\n");
    {
        TOutputFile e;
        e.Create(U8(t));
        const std::string temporary = e.TemporaryPath();
        EXPECT_EQ(fs::path(temporary).parent_path(), dir);
        EXPECT_EQ(fs::path(temporary).filename().string().rfind(".s.csv.tmp-", 0), 0u) << temporary;
        // Held from Create to Commit.
        const TOtherHandle writer(t, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_EQ(writer.error(), 32u);
        e.WriteLine("new");
        EXPECT_EQ(ReadAll(t), "old\r\n");
        e.Commit();
        EXPECT_FALSE(fs::exists(temporary));
    }
    EXPECT_EQ(ReadAll(t), "new\r\n");
    {
        TOutputFile e;
        e.Create(U8(t));
        e.WriteLine("dropped");
    }
    EXPECT_EQ(ReadAll(t), "new\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(WindowsFiles, AnExportIsRefusedAtCreateWithItsTargetKept)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;
        bool hold;
        int code;
    };
    const auto put = [this](const fs::path& p) { Put(p, "old\r\n"); };
    const Case cases[] = {
        {"held by another program", put, true, 32},
        {"read-only",
         [&](const fs::path& p) {
             put(p);
             testing::MakeReadOnly(p);
         },
         false, 5},
        {"a folder of that name", [](const fs::path& p) { fs::create_directory(p); }, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        const fs::path t = dir / "s.csv";
        c.prepare(t);
        std::optional<testing::LockHolder> other;
        if (c.hold)
            other.emplace(t);
        TOutputFile e;
        EXPECT_EQ(FailureOf([&] { e.Create(U8(t)); }).code, c.code);
        EXPECT_FALSE(e.IsOpen());
        other.reset();
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        if (fs::is_regular_file(t)) {
            EXPECT_EQ(ReadAll(t), "old\r\n");
        }
    }
}

TEST_F(WindowsFiles, AFullDiskLeavesTheOldTargetAndNoTemporary)
{
    const fs::path t = dir / "s.csv";
    Put(t, "old\r\n");
    TOutputFile e;
    e.Create(U8(t));
    native::SetDiskSpaceForTests(10);
    const TFailure f = FailureOf([&] {
        for (int i = 0; i < 20000; ++i)
            e.WriteLine("1,0.5,30,12.5");
        e.Commit();
    });
    native::SetDiskSpaceForTests(-1);
    EXPECT_EQ(f.code, 112);
    EXPECT_FALSE(e.IsOpen());
    EXPECT_EQ(ReadAll(t), "old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace chicago
