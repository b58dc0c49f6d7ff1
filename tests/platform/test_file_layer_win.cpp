// The Windows file layer: Windows' own error codes, its sharing rules as
// the lock, the read-only attribute, UTF-8 paths, a full disk through the
// layer's hook, exports replaced with MoveFileExW.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/commit_record.h"
#include "platform/errors.h"
#include "platform/output_file.h"
#include "platform/file_checks.h"
#include "platform/native_file.h"
#include "platform/text_file.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;

// The code and message a step fails with; 0 and "" when it succeeds.
struct TFailure {
    int code = 0;
    std::string message;
};
TFailure FailureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EInOutError& e) {
        return {e.code(), e.message()};
    }
    return {};
}

// The path as the program holds it: UTF-8.
std::string U8(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// Another program's handle on a file: the access it wants and the sharing
// it grants.
class TOtherHandle {
public:
    TOtherHandle(const fs::path& path, DWORD access, DWORD share)
        : h_(::CreateFileW(path.wstring().c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr)),
          error_(h_ == INVALID_HANDLE_VALUE ? ::GetLastError() : 0)
    {
    }
    ~TOtherHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(h_);
    }
    bool opened() const { return h_ != INVALID_HANDLE_VALUE; }
    DWORD error() const { return error_; }

private:
    HANDLE h_;
    DWORD error_;
};

class WindowsFiles : public testing::ScratchFolder {
protected:
    void TearDown() override
    {
        native::SetDiskSpaceForTests(-1);
        testing::ScratchFolder::TearDown();
    }
    void Put(const fs::path& p, const std::string& content) const { std::ofstream(p, std::ios::binary) << content; }
    static void WriteLines(const std::string& path, int lines)
    {
        TTextFile f;
        f.Create(path);
        for (int i = 0; i < lines; ++i)
            f.WriteLine("0.1234");
        f.Close();
    }
};

// What dead runs left in a folder, found by the next run that holds it: a
// whole record's set completed, a torn record's temporaries removed with
// it, a temporary that nobody holds removed, one that a live run holds
// (open, shared for reading only) kept.
TEST_F(WindowsFiles, TheNextRunCompletesADeadRunsSetAndRemovesItsTemporaries)
{
    struct Case {
        const char* name;
        bool whole;
    };
    for (const Case c : {Case{"whole record", true}, Case{"torn record", false}}) {
        SCOPED_TRACE(c.name);
        Renew();
        const std::string folder = U8(fs::absolute(dir));
        Put(dir / "raindata.txt", "old data\r\n");
        Put(dir / "s.csv", "old csv\r\n");
        Put(dir / ".raindata.txt.tmp-AbC123", "new data\r\n");
        Put(dir / ".s.csv.tmp-DeF456", "new csv\r\n");
        Put(dir / ".s.dat.tmp-GhI789", "a dead run's\r\n");
        Put(dir / ".s.dat.tmp-JkL012", "a live run's\r\n");
        native::TCommitRecord record;
        record.deciding = folder + "\\.chicago-storm.commit-MnO345";
        record.entries = {{folder, ".raindata.txt.tmp-AbC123", "raindata.txt"}, {folder, ".s.csv.tmp-DeF456", "s.csv"}};
        std::string text = native::EncodeCommitRecord(record);
        if (!c.whole)
            text.resize(text.size() / 2);
        Put(dir / ".chicago-storm.commit-MnO345", text);
        const TOtherHandle live(dir / ".s.dat.tmp-JkL012", GENERIC_WRITE | DELETE, FILE_SHARE_READ);
        ASSERT_TRUE(live.opened());

        TFileSet next;
        next.LockFolder(U8(dir / "raindata.txt"));
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(U8(e.path().filename()));
        EXPECT_EQ(names, (std::set<std::string>{".chicago-storm.lock", ".s.dat.tmp-JkL012", "raindata.txt", "s.csv"}));
        EXPECT_EQ(ReadAll(dir / "raindata.txt"), c.whole ? "new data\r\n" : "old data\r\n");
        EXPECT_EQ(ReadAll(dir / "s.csv"), c.whole ? "new csv\r\n" : "old csv\r\n");
    }
}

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

TEST_F(WindowsFiles, AChineseFolderName)
{
    const fs::path folder = dir / u8"暴雨";
    fs::create_directory(folder);
    const std::string path = U8(folder / "raindata.txt");
    EXPECT_EQ(path.substr(path.size() - 19), "\xe6\x9a\xb4\xe9\x9b\xa8\\raindata.txt");
    WriteLines(path, 2);
    EXPECT_EQ(ReadAll(folder / "raindata.txt"), "0.1234\r\n0.1234\r\n");

    TOutputFile e;
    e.Create(U8(folder / u8"雨.csv"));
    e.WriteLine("a");
    e.Commit();
    EXPECT_EQ(ReadAll(folder / u8"雨.csv"), "a\r\n");
}

// A full disk: the write-out that finds no room fails with 112, at a full
// buffer or at the closing, and what went out before stays.
TEST_F(WindowsFiles, AFullDiskThroughTheHook)
{
    const std::string p = U8(dir / "raindata.txt");
    const std::size_t lines = 2 * TTextFile::kBufferSize / 8;  // "0.1234\r\n"
    for (const long long space : {0LL, 100LL, static_cast<long long>(TTextFile::kBufferSize) + 3}) {
        SCOPED_TRACE(space);
        native::SetDiskSpaceForTests(space);
        const TFailure f = FailureOf([&] { WriteLines(p, static_cast<int>(lines)); });
        native::SetDiskSpaceForTests(-1);
        EXPECT_EQ(f.code, 112);
        EXPECT_EQ(f.message, "I/O error 112");
        EXPECT_EQ(fs::file_size(dir / "raindata.txt"), static_cast<std::uintmax_t>(space));
        // No handle is left behind: the file can be written again.
        EXPECT_EQ(FailureOf([&] { WriteLines(p, 1); }).code, 0);
    }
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
