#include "platform/output_file.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/file_events.h"
#include "platform/native_file.h"
#include "tests/platform/output_file_fixture.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using testing::CodeOf;
using testing::LockKindName;
using testing::Names;
using testing::OutputFileFixture;
using testing::ReadAll;
using testing::TLockKind;

class OutputFile : public OutputFileFixture {};

TEST_F(OutputFile, TheTargetChangesOnlyAtCommit)
{
    Put("storm.csv", "old\r\n");
    std::string temporary;
    std::string targetAtCommit;
    TOutputFile f;
    const TFileEventHook previous = SetFileEventHook([&](TFileEvent e, const std::string& p) {
        if (e == TFileEvent::Committing && p == Path("storm.csv")) {
            targetAtCommit = ReadAll(p);
            temporary = fs::path(f.TemporaryPath()).filename().string();
        }
    });
    {
        f.Create(Path("storm.csv"));
        f.WriteLine("minute,depth");
        f.WriteLine("0,1.5");
        EXPECT_EQ(ReadAll(Path("storm.csv")), "old\r\n");
        // Unnamed while it is written: a killed run leaves nothing.
        EXPECT_EQ(Names(dir), std::set<std::string>{"storm.csv"});
        f.Commit();
        EXPECT_FALSE(f.IsOpen());
    }
    SetFileEventHook(previous);
    EXPECT_EQ(targetAtCommit, "old\r\n");
    EXPECT_EQ(ReadAll(Path("storm.csv")), "minute,depth\r\n0,1.5\r\n");
    // Named just before the rename, with a hidden name that no export is given.
    EXPECT_EQ(temporary.rfind(".storm.csv.tmp-", 0), 0u) << temporary;
    EXPECT_EQ(temporary.size(), std::string(".storm.csv.tmp-XXXXXX").size());
    EXPECT_EQ(Names(dir), std::set<std::string>{"storm.csv"});
}

TEST_F(OutputFile, WithoutCommitNothingIsLeft)
{
    struct Case {
        const char* name;
        bool existing;
        bool discard;  // else destroyed
    };
    const Case cases[] = {
        {"new, destroyed", false, false},
        {"new, discarded", false, true},
        {"existing, destroyed", true, false},
        {"existing, discarded", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        if (c.existing)
            Put("s.dat", "old\r\n");
        {
            TOutputFile f;
            f.Create(Path("s.dat"));
            f.WriteLine("partial");
            f.Write(std::string(TTextFile::kBufferSize * 2, 'x'));  // some of it on disk
            if (c.discard)
                f.Discard();
        }
        EXPECT_EQ(Names(dir), c.existing ? std::set<std::string>{"s.dat"} : std::set<std::string>{});
        if (c.existing) {
            EXPECT_EQ(ReadAll(Path("s.dat")), "old\r\n");
        }
    }
}

TEST_F(OutputFile, RefusedAtCreateBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> setUp;
        const char* target;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"missing folder", [](const fs::path&) {}, "nofolder/s.dat", 2, "File not found"},
        {"folder is a file", [](const fs::path& d) { std::ofstream(d / "afile") << "kept"; }, "afile/s.dat", 3,
         "Invalid filename"},
        {"target is a folder", [](const fs::path& d) { fs::create_directory(d / "s.dat"); }, "s.dat", 5,
         "File access denied"},
        {"read-only target",
         [](const fs::path& d) {
             std::ofstream(d / "s.dat") << "kept";
             testing::MakeReadOnly(d / "s.dat");
         },
         "s.dat", 5, "File access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        c.setUp(dir);
        const std::set<std::string> before = Names(dir);
        std::string message;
        TOutputFile f;
        EXPECT_EQ(CodeOf([&] { f.Create(Path(c.target)); }, &message), c.code);
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(Names(dir), before);
    }
}

TEST_F(OutputFile, ATargetHeldByAnotherProgramIsRefusedAndKept)
{
    for (const TLockKind kind : {TLockKind::Flock, TLockKind::Fcntl, TLockKind::Lockf}) {
        SCOPED_TRACE(LockKindName(kind));
        Put("s.csv", "theirs\r\n");
        const testing::LockHolder other(dir / "s.csv", kind);
        TOutputFile f;
        EXPECT_EQ(CodeOf([&] { f.Create(Path("s.csv")); }), kFileHeldByOtherProgram);
        EXPECT_EQ(ReadAll(Path("s.csv")), "theirs\r\n");
        EXPECT_EQ(Names(dir), std::set<std::string>{"s.csv"});
    }
    // While an export is being written, its existing target is held.
    TOutputFile f;
    f.Create(Path("s.csv"));
    EXPECT_FALSE(testing::AnotherProcessCanLock(dir / "s.csv", TLockKind::Fcntl));
    f.Commit();
}

// Fills the export past what the file system takes, then reports the code
// and what the folder holds while the failed export still exists.
std::string FillExport(const fs::path& folder)
{
    std::ofstream(folder / "s.csv", std::ios::binary) << "old\r\n";
    int code = 0;
    TOutputFile f;
    try {
        f.Create((folder / "s.csv").string());
        for (int i = 0; i < 20000; ++i)
            f.WriteLine("1234,0.123456789012345,7.40740740740741,1234.56789012345");
        f.Commit();
    } catch (const EInOutError& e) {
        code = e.code();
    }
    std::string report = std::to_string(code);
    if (f.IsOpen())
        report += " still open";
    for (const std::string& name : Names(folder))
        (report += ' ') += name;
    (report += ' ') += ReadAll(folder / "s.csv");
    return report;
}

TEST_F(OutputFile, AFullDiskLeavesTheOldTargetAndNoTemporary)
{
    fs::create_directory(dir / "small");
    std::string why;
    const auto report = testing::RunOnSmallFileSystem(dir / "small", 64 * 1024,
                                                      [&] { return FillExport(dir / "small"); }, &why);
    if (!report)
        GTEST_SKIP() << "no small file system can be made here: " << why;
    EXPECT_EQ(*report, "101 s.csv old\r\n");
}

TEST_F(OutputFile, AWriteFailureOnAFileSizeLimitLeavesNoTemporary)
{
    // Beside the full disk, a failure that needs no privilege: the file
    // size limit, in a child process with SIGXFSZ ignored.
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string report = FillExport(dir);
        _exit(report == "101 s.csv old\r\n" ? 0 : 1);  // EFBIG: the disk is full for this file
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed export left a temporary or changed the target";
    EXPECT_EQ(Names(dir), std::set<std::string>{"s.csv"});
}

TEST_F(OutputFile, AFailedRenameRemovesTheTemporary)
{
    TOutputFile f;
    f.Create(Path("s.csv"));
    f.WriteLine("x");
    // Something else takes the name meanwhile: a folder with a file in it.
    fs::create_directories(dir / "s.csv" / "inside");
    EXPECT_EQ(CodeOf([&] { f.Commit(); }), kFileAccessDenied);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(Names(dir), std::set<std::string>{"s.csv"});
}

TEST_F(OutputFile, DevicesAreWrittenDirectly)
{
    {
        TOutputFile f;
        f.Create("/dev/null");
        EXPECT_TRUE(f.TemporaryPath().empty());
        f.WriteLine("x");
        EXPECT_NO_THROW(f.Commit());
    }
    fs::create_symlink("/dev/full", dir / "full.csv");
    TOutputFile f;
    f.Create(Path("full.csv"));
    f.WriteLine("x");
    std::string message;
    EXPECT_EQ(CodeOf([&] { f.Commit(); }, &message), kDiskFull);
    EXPECT_EQ(message, "Disk full");
    EXPECT_TRUE(fs::is_symlink(dir / "full.csv"));
    EXPECT_EQ(Names(dir), std::set<std::string>{"full.csv"});
}

TEST_F(OutputFile, ReplacingKeepsLinksAndPermissions)
{
    fs::create_directory(dir / "real");
    Put("real/s.dat", "old\r\n");
    fs::permissions(dir / "real" / "s.dat", fs::perms(0640));
    fs::create_symlink(dir / "real" / "s.dat", dir / "link.dat");
    TOutputFile f;
    f.Create(Path("link.dat"));
    f.WriteLine("new");
    f.Commit();
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_EQ(ReadAll(dir / "real" / "s.dat"), "new\r\n");
    EXPECT_EQ(fs::status(dir / "real" / "s.dat").permissions(), fs::perms(0640));
    EXPECT_EQ(Names(dir / "real"), std::set<std::string>{"s.dat"});
}

}  // namespace
}  // namespace chicago

namespace chicago {
namespace {

// ---- the set of a run's files, stale temporaries, special paths ----------

class FileSet : public OutputFileFixture {};

TEST_F(FileSet, AFailureWhileWritingAnyFileLeavesEveryOldFile)
{
    // The run ends while its files are written, after its data files are
    // complete, or when its last export fails at the commit: nothing of the
    // set is in place.
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        Renew();
        Put("raindata.txt", "old data\r\n");
        Put("Total_raindata.txt", "old totals\r\n");
        fs::create_symlink("/dev/full", dir / "full");
        {
            TFileSet set;
            TOutputFile& data = set.Create(Path("raindata.txt"));
            TOutputFile& totals = set.Create(Path("Total_raindata.txt"));
            TOutputFile& csv = set.Create(failing == 3 ? Path("full") : Path("s.csv"), "s.csv");
            data.WriteLine("new");
            totals.WriteLine("new");
            // Some of every file already on disk.
            data.Write(std::string(TTextFile::kBufferSize * 2, 'x'));
            if (failing >= 2) {
                data.Finish();
                totals.Finish();
            }
            csv.WriteLine("x");
            if (failing == 3) {
                std::string message;
                EXPECT_EQ(CodeOf([&] { set.Commit(); }, &message), kDiskFull);
                EXPECT_EQ(message, "s.csv: Disk full");
            }
            // Otherwise the run ends here with a failure of its own: the
            // set goes without being committed.
        }
        EXPECT_EQ(ReadAll(Path("raindata.txt")), "old data\r\n");
        EXPECT_EQ(ReadAll(Path("Total_raindata.txt")), "old totals\r\n");
        EXPECT_EQ(Names(dir), (std::set<std::string>{"Total_raindata.txt", "full", "raindata.txt"}));
    }
}

TEST_F(FileSet, TheNewFilesAreHeldUntilTheSetIsReleased)
{
    const std::string data = Path("raindata.txt"), totals = Path("Total_raindata.txt");
    std::vector<std::pair<TFileEvent, std::string>> seen;
    const TFileEventHook previous = SetFileEventHook(
        [&](TFileEvent e, const std::string& p) { seen.emplace_back(e, fs::path(p).filename().string()); });
    const int before = testing::OpenDescriptors();
    TFileSet set;
    set.LockFolder(data);
    set.Create(data).WriteLine("0.1234");
    set.Create(totals).WriteLine("0.1234");
    set.Commit();
    SetFileEventHook(previous);
    EXPECT_EQ(ReadAll(data), "0.1234\r\n");
    EXPECT_EQ(ReadAll(totals), "0.1234\r\n");
    // Complete, and still held against other programs and a second run.
    for (const TLockKind kind : {TLockKind::Flock, TLockKind::Fcntl, TLockKind::Lockf})
        EXPECT_FALSE(testing::AnotherProcessCanLock(data, kind)) << LockKindName(kind);
    {
        TFileSet second;
        EXPECT_EQ(CodeOf([&] { second.LockFolder(Path("new.txt")); }), kFileHeldByOtherProgram);
        EXPECT_EQ(CodeOf([&] { second.Create(totals); }), kFileHeldByOtherProgram);
    }
    set.Release();
    EXPECT_EQ(testing::OpenDescriptors(), before);
    EXPECT_TRUE(testing::AnotherProcessCanLock(data, TLockKind::Fcntl));
    TFileSet next;
    EXPECT_NO_THROW(next.LockFolder(data));

    // Every file complete before the first is renamed; let go of last-created first.
    const std::vector<std::pair<TFileEvent, std::string>> expected{
        {TFileEvent::Created, "raindata.txt"},         {TFileEvent::Created, "Total_raindata.txt"},
        {TFileEvent::Closed, "raindata.txt"},          {TFileEvent::Closed, "Total_raindata.txt"},
        {TFileEvent::Committing, "raindata.txt"},      {TFileEvent::Committed, "raindata.txt"},
        {TFileEvent::Committing, "Total_raindata.txt"}, {TFileEvent::Committed, "Total_raindata.txt"},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(FileSet, WithNamedTemporariesEveryFailureRemovesThem)
{
    native::SetNamedTemporariesForTests(true);
    Put("s.csv", "old\r\n");
    {
        TOutputFile f;
        f.Create(Path("s.csv"));
        EXPECT_EQ(fs::path(f.TemporaryPath()).filename().string().rfind(".s.csv.tmp-", 0), 0u);
        EXPECT_EQ(Names(dir).size(), 2u);
        // The temporary is held while its run lives: no other run removes it.
        EXPECT_FALSE(testing::AnotherProcessCanLock(f.TemporaryPath(), TLockKind::Flock));
        f.WriteLine("new");
    }
    EXPECT_EQ(Names(dir), std::set<std::string>{"s.csv"});
    TOutputFile f;
    f.Create(Path("s.csv"));
    f.WriteLine("new");
    f.Commit();
    native::SetNamedTemporariesForTests(false);
    EXPECT_EQ(ReadAll(Path("s.csv")), "new\r\n");
    EXPECT_EQ(Names(dir), std::set<std::string>{"s.csv"});
}

TEST_F(FileSet, NamesAndLinksTheRenameWouldTripOnAreCheckedFirst)
{
    // A name longer than the file system takes fails at Create.
    const std::string longName(256, 'n');
    TOutputFile f;
    EXPECT_EQ(CodeOf([&] { f.Create(Path(longName.c_str())); }), kPathNotFound);
    // The longest name works: the temporary's own name is kept short.
    const std::string longest(255, 'n');
    f.Create(Path(longest.c_str()));
    f.WriteLine("x");
    f.Commit();
    EXPECT_EQ(ReadAll(dir / longest), "x\r\n");
    // A path near the system's limit works too: the temporary is named
    // within its folder, never by a longer path.
    fs::path deep = dir;
    while (deep.string().size() < 4096 - 300)
        deep /= std::string(250, 'd');
    fs::create_directories(deep);
    const std::string nearLimit = (deep / std::string(4095 - deep.string().size() - 1, 'f')).string();
    ASSERT_EQ(nearLimit.size(), 4095u);
    TOutputFile g;
    g.Create(nearLimit);
    g.WriteLine("x");
    g.Commit();
    EXPECT_EQ(ReadAll(nearLimit), "x\r\n");

    // A link to nothing stays a link, and the file it names is made.
    fs::create_directory(dir / "real");
    fs::create_symlink(dir / "real" / "new.dat", dir / "dangling.dat");
    TOutputFile h;
    h.Create(Path("dangling.dat"));
    h.WriteLine("x");
    h.Commit();
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.dat"));
    EXPECT_EQ(ReadAll(dir / "real" / "new.dat"), "x\r\n");
}

TEST_F(FileSet, OwnerAndModeOfAReplacedFileAreKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another owner";
    Put("s.dat", "old\r\n");
    ASSERT_EQ(chown(Path("s.dat").c_str(), 1234, 4321), 0);
    fs::permissions(dir / "s.dat", fs::perms(0604));
    TOutputFile f;
    f.Create(Path("s.dat"));
    f.WriteLine("new");
    f.Commit();
    struct stat st {};
    ASSERT_EQ(stat(Path("s.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 4321u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(FileSet, AStickyFolderRefusesAnotherUsersFileBeforeAnythingIsWritten)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to play two users";
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms(01777));
    Put("shared/s.csv", "theirs\r\n");
    fs::permissions(dir / "shared" / "s.csv", fs::perms(0666));
    ASSERT_EQ(chown(Path("shared/s.csv").c_str(), 1234, 1234), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (setresgid(4321, 4321, 4321) != 0 || setresuid(4321, 4321, 4321) != 0)
            _exit(3);
        TOutputFile f;
        const int code = CodeOf([&] { f.Create(Path("shared/s.csv")); });
        _exit(code == kFileAccessDenied ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(dir / "shared" / "s.csv"), "theirs\r\n");
}

}  // namespace
}  // namespace chicago
