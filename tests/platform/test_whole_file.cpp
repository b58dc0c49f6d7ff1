#include "platform/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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
        const TWholeFile file = ReadWholeFile(Put("f.bin", bytes));
        ASSERT_TRUE(file.Complete()) << file.problem;
        EXPECT_TRUE(file.bytes == bytes) << bytes.size() << " bytes";
        EXPECT_TRUE(file.problem.empty() && file.systemText.empty());
    }
}

TEST_F(WholeFile, TellsAMissingFileInBothWordings)
{
    const TWholeFile file = ReadWholeFile((dir / "none.toml").string());
    EXPECT_EQ(file.fault, TReadFault::Open);
    EXPECT_EQ(file.problem, "File not found");
    EXPECT_EQ(file.systemText, std::strerror(ENOENT));
    EXPECT_TRUE(file.bytes.empty());
}

// Linux opens a folder and fails its first read; Windows refuses to open it.
TEST_F(WholeFile, RefusesAFolder)
{
    const TWholeFile file = ReadWholeFile(dir.string());
#ifdef _WIN32
    EXPECT_EQ(file.fault, TReadFault::Open);
    EXPECT_EQ(file.systemText, std::strerror(EACCES));
#else
    EXPECT_EQ(file.fault, TReadFault::Read);
    EXPECT_EQ(file.systemText, std::strerror(EISDIR));
#endif
    EXPECT_EQ(file.problem, "File access denied");
}

#ifdef _WIN32
TEST_F(WholeFile, RefusesAPathThatIsNoUtf8)
{
    const TWholeFile file = ReadWholeFile((dir / "x").string() + "\xff.toml");
    EXPECT_EQ(file.fault, TReadFault::Open);
    EXPECT_EQ(file.problem, "I/O error 123");
}
#endif

}  // namespace
}  // namespace chicago
