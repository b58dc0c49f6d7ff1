#include "platform/text_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

using testing::OpenDescriptors;
using testing::ReadAll;

class TextFile : public testing::ScratchFolder {
protected:
    std::filesystem::path Path(const char* name) const { return dir / name; }
    void Put(const char* name, const std::string& content) const
    {
        std::ofstream(Path(name), std::ios::binary) << content;
    }

    // Creates the file and returns the error code of the first failure, 0 if none.
    int WriteFile(const std::filesystem::path& p, std::initializer_list<const char*> lines, std::string* message = nullptr)
    {
        try {
            TTextFile f;
            f.Create(p.string());
            for (const char* l : lines)
                f.WriteLine(l);
            f.Close();
        } catch (const EInOutError& e) {
            if (message)
                *message = e.message();
            return e.code();
        }
        return 0;
    }
};

TEST_F(TextFile, WritesCrLfLinesAndReplacesAnOlderFile)
{
    Put("raindata.txt", "old line\r\nold line\r\nold line\r\nold line\r\n");
    EXPECT_EQ(WriteFile(Path("raindata.txt"), {"0.1234", "0.5000", "1.2500"}), 0);
    EXPECT_EQ(ReadAll(Path("raindata.txt")), "0.1234\r\n0.5000\r\n1.2500\r\n");
    EXPECT_EQ(WriteFile(Path("empty.txt"), {}), 0);
    EXPECT_EQ(std::filesystem::file_size(Path("empty.txt")), 0u);
}

TEST_F(TextFile, LongContentCrossesTheBuffer)
{
    std::string expected;
    {
        TTextFile f;
        f.Create(Path("big.txt").string());
        for (int i = 0; i < 30000; ++i) {
            const std::string line = std::to_string(i * 7919);
            f.WriteLine(line);
            expected += line + "\r\n";
        }
        const std::string huge(TTextFile::kBufferSize + 10, 'x');
        f.WriteLine(huge);
        expected += huge + "\r\n";
        // Raw bytes, small and larger than the buffer, keep their order.
        f.Write("\x89PNG");
        const std::string raw(TTextFile::kBufferSize * 2, '\0');
        f.Write(raw);
        expected += std::string("\x89PNG") + raw;
        f.Close();
    }
    EXPECT_EQ(ReadAll(Path("big.txt")), expected);
}

TEST_F(TextFile, FailuresAndWhatTheyLeave)
{
    // Read-only file: refused, content unchanged.
    Put("readonly.txt", "keep\r\n");
    testing::MakeReadOnly(Path("readonly.txt"));
    std::string message;
    EXPECT_EQ(WriteFile(Path("readonly.txt"), {"x"}, &message), 5);
    EXPECT_EQ(message, "File access denied");
    EXPECT_EQ(ReadAll(Path("readonly.txt")), "keep\r\n");

    // A directory of that name.
    std::filesystem::create_directory(Path("folder.txt"));
    EXPECT_EQ(WriteFile(Path("folder.txt"), {"x"}, &message), 5);
    EXPECT_EQ(message, "File access denied");

    // A full disk: the write-out at closing fails.
    std::filesystem::create_symlink("/dev/full", Path("full.txt"));
    EXPECT_EQ(WriteFile(Path("full.txt"), {"0.1234"}, &message), 101);
    EXPECT_EQ(message, "Disk full");

    // A named pipe that nobody reads: refused at once, not waited on.
    ASSERT_EQ(mkfifo(Path("pipe.txt").c_str(), 0666), 0);
    EXPECT_EQ(WriteFile(Path("pipe.txt"), {"x"}, &message), ENXIO);
    EXPECT_EQ(message, "I/O error 6");

    // A folder that does not exist.
    EXPECT_EQ(WriteFile(Path("missing/raindata.txt"), {"x"}, &message), 2);
    EXPECT_EQ(message, "File not found");
}

TEST_F(TextFile, AFileHeldByAnotherProgramIsLeftIntact)
{
    Put("held.txt", "theirs\r\n");
    {
        const testing::LockHolder other(Path("held.txt"));
        std::string message;
        EXPECT_EQ(WriteFile(Path("held.txt"), {"mine"}, &message), kFileHeldByOtherProgram);
        EXPECT_EQ(message, "I/O error 32");
        EXPECT_EQ(ReadAll(Path("held.txt")), "theirs\r\n");
    }
    // Once released, the file can be written.
    EXPECT_EQ(WriteFile(Path("held.txt"), {"mine"}), 0);
}

TEST_F(TextFile, NoDescriptorOutlivesAFailure)
{
    std::filesystem::create_symlink("/dev/full", Path("full.txt"));
    const int before = OpenDescriptors();
    EXPECT_EQ(WriteFile(Path("full.txt"), {"1"}), 101);
    EXPECT_EQ(OpenDescriptors(), before);
    {
        TTextFile f;  // dropped without closing, as when a command fails
        f.Create(Path("dropped.txt").string());
        f.WriteLine("buffered");
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace chicago
