// What dead runs leave behind, as the next run finds it: through the file
// layer's sets and files, which sweep a folder when they first use it.
#include "platform/dead_runs.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/output_file.h"
#include "tests/platform/output_file_fixture.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using testing::Names;
using testing::ReadAll;
using testing::TLockKind;

class DeadRuns : public testing::OutputFileFixture {};

TEST_F(DeadRuns, TemporariesGoAndLiveOnesStay)
{
    // A dead run's temporary (no lock), a live run's (locked by another
    // process), and files that only look like temporaries.
    const char* dead = ".s.csv.tmp-AbC123";
    const char* live = ".raindata.txt.tmp-XyZ789";
    for (const char* name : {dead, live, ".s.csv.tmp-short", "s.csv.tmp-AbC123", ".tmp-AbC123"})
        Put(name, "x");
    const testing::LockHolder other(dir / live, TLockKind::Flock);
    TOutputFile f;
    f.Create(Path("s.csv"));
    f.WriteLine("x");
    f.Commit();
    EXPECT_EQ(Names(dir), (std::set<std::string>{live, ".s.csv.tmp-short", "s.csv.tmp-AbC123", ".tmp-AbC123",
                                                 "s.csv"}));
}

TEST_F(DeadRuns, OneSweepCompletesADeadRunsSetAndRemovesTheStrays)
{
    // A run that died with its record made durable and its temporaries
    // named, beside a dead run's stray temporary and a live run's: the
    // next run's lock completes the set and removes the stray, from the
    // one look it takes at the folder.
    const std::string data = Path("raindata.txt"), totals = Path("Total_raindata.txt");
    Put("raindata.txt", "old\r\n");
    Put("Total_raindata.txt", "old\r\n");
    const pid_t child = fork();
    if (child == 0) {
        TFileSet set;
        set.LockFolder(data);
        set.Create(data).WriteLine("new");
        set.Create(totals).WriteLine("new");
        set.Prepare();
        _exit(0);  // dies before its first rename, its record whole
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(Names(dir).size(), 5u) << "the dead run left its two temporaries and its record";
    const char* stray = ".s.csv.tmp-AbC123";
    const char* live = ".p.pdf.tmp-XyZ789";
    Put(stray, "x");
    Put(live, "x");
    const testing::LockHolder other(dir / live, TLockKind::Flock);
    TFileSet next;
    next.LockFolder(data);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"raindata.txt", "Total_raindata.txt", live}));
    EXPECT_EQ(ReadAll(data), "new\r\n");
    EXPECT_EQ(ReadAll(totals), "new\r\n");
    // The run's own files in the folder it swept are made as ever.
    next.Create(data).WriteLine("next");
    next.Commit();
    EXPECT_EQ(ReadAll(data), "next\r\n");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"raindata.txt", "Total_raindata.txt", live}));
}

TEST_F(DeadRuns, AFolderMadeOnARemovedFoldersInodeIsSweptAgain)
{
    // A long-lived process (the window) sweeps each folder once; a folder
    // removed and made again, which the file system may give the same
    // inode, is another folder, with dead runs' temporaries of its own.
    const auto inodeOf = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const fs::path first = dir / "first";
    fs::create_directory(first);
    TOutputFile f;
    f.Create((first / "s.csv").string());
    f.WriteLine("x");
    f.Commit();
    const ino_t inode = inodeOf(first);
    fs::remove_all(first);
    fs::path again;
    for (int i = 0; i < 20 && again.empty(); ++i) {
        const fs::path made = dir / ("again-" + std::to_string(i));
        fs::create_directory(made);
        if (inodeOf(made) == inode)
            again = made;
    }
    if (again.empty())
        GTEST_SKIP() << "this file system gave the removed folder's inode to none of 20 new ones";
    std::ofstream(again / ".s.csv.tmp-AbC123") << "x";
    TOutputFile g;
    g.Create((again / "s.csv").string());
    g.WriteLine("y");
    g.Commit();
    EXPECT_EQ(Names(again), std::set<std::string>{"s.csv"});
}

}  // namespace
}  // namespace chicago
