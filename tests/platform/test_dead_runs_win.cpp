// What dead runs left in a folder, on Windows: found by the next run that
// holds the folder, through the file layer's sets.
#include "platform/dead_runs.h"

#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/commit_record.h"
#include "platform/output_file.h"
#include "tests/platform/windows_files.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::TOtherHandle;
using testing::U8;
using testing::WindowsFiles;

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

}  // namespace
}  // namespace chicago
