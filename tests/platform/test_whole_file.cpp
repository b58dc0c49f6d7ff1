#include "platform/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

class WholeFile : public testing::ScratchFolder {
protected:
    std::string Put(const char* name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
};

// Every byte comes back as it is: none, NULs, line ends of both kinds, and
// more than one read's worth.
TEST_F(WholeFile, GivesEveryByte)
{
    std::string long_;
    for (int i = 0; i < 200000; ++i)
        long_ += static_cast<char>(i * 7);
    const std::string cases[] = {"", std::string("a\0b\r\nc\n", 7), long_};
    for (const std::string& bytes : cases) {
        const TWholeFile file = ReadWholeFile(Put("f.bin", bytes), TInputKind::Table);
        ASSERT_TRUE(file.Complete()) << file.problem;
        EXPECT_TRUE(file.bytes == bytes) << bytes.size() << " bytes";
        EXPECT_TRUE(file.problem.empty() && file.systemText.empty());
    }
}

TEST_F(WholeFile, TellsAMissingFileInBothWordings)
{
    const TWholeFile file = ReadWholeFile((dir / "none.toml").string(), TInputKind::Formula);
    EXPECT_EQ(file.fault, TReadFault::Open);
    EXPECT_EQ(file.problem, "File not found");
    EXPECT_EQ(file.systemText, std::strerror(ENOENT));
    EXPECT_TRUE(file.bytes.empty());
}

// Only a regular file is read: what else the path names is said, and
// nothing of it is read (a FIFO without a writer, a device without end).
TEST_F(WholeFile, RefusesWhatIsNoRegularFileUnread)
{
    struct TCase {
        std::string path;
        const char* what;
    };
    std::vector<TCase> cases{{dir.string(), "a folder"}};
#ifdef _WIN32
    cases.push_back({"NUL", "a device"});
#else
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    cases.push_back({(dir / "fifo").string(), "a FIFO"});
    cases.push_back({"/dev/zero", "a device"});
    cases.push_back({"/dev/urandom", "a device"});
#endif
    for (const TCase& c : cases) {
        const TWholeFile file = ReadWholeFile(c.path, TInputKind::Formula);
        EXPECT_EQ(file.fault, TReadFault::NotRegular) << c.path;
        EXPECT_EQ(file.problem, c.what) << c.path;
        EXPECT_TRUE(file.bytes.empty()) << c.path;
    }
}

#ifndef _WIN32
// A file that opens and cannot be read: the read's fault, in the file
// layer's words, and its EInputReadError names the file.
TEST_F(WholeFile, TellsAReadThatFailsAfterTheOpen)
{
    const TWholeFile file = ReadWholeFile("/proc/self/mem", TInputKind::Template);
    EXPECT_EQ(file.fault, TReadFault::Read);
    EXPECT_EQ(file.problem, "I/O error 5");
    EXPECT_EQ(file.systemText, std::strerror(EIO));
    try {
        RaiseReadError(file, "/proc/self/mem");
        FAIL();
    } catch (const EInputReadError& e) {
        EXPECT_EQ(e.message(), "/proc/self/mem: I/O error 5");
        EXPECT_EQ(e.About("--template: ").message(), "--template: /proc/self/mem: I/O error 5");
        EXPECT_EQ(e.code(), 5);
    }
}
#endif

// Each kind of input up to its most bytes, and not one byte more.
TEST_F(WholeFile, ReadsEachKindUpToItsMostBytes)
{
    for (const TInputKind kind : {TInputKind::Formula, TInputKind::Table}) {
        const std::size_t most = MostBytesOf(kind);
        const std::string path = Put("big.bin", "");
        fs::resize_file(path, most);
        const TWholeFile whole = ReadWholeFile(path, kind);
        EXPECT_TRUE(whole.Complete());
        EXPECT_EQ(whole.bytes.size(), most);
        fs::resize_file(path, most + 1);
        const TWholeFile over = ReadWholeFile(path, kind);
        EXPECT_EQ(over.fault, TReadFault::TooLarge);
        EXPECT_TRUE(over.bytes.empty());
    }
    EXPECT_EQ(MostBytesText(TInputKind::Formula), "16 MiB");
    EXPECT_EQ(MostBytesText(TInputKind::ReportInfo), "16 MiB");
    EXPECT_EQ(MostBytesText(TInputKind::Template), "64 MiB");
    EXPECT_EQ(MostBytesText(TInputKind::Table), "64 MiB");
}

#ifdef _WIN32
TEST_F(WholeFile, RefusesAPathThatIsNoUtf8)
{
    const TWholeFile file = ReadWholeFile((dir / "x").string() + "\xff.toml", TInputKind::Formula);
    EXPECT_EQ(file.fault, TReadFault::Open);
    EXPECT_EQ(file.problem, "I/O error 123");
}
#endif

}  // namespace
}  // namespace chicago
