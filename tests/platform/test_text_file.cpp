#include "platform/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_events.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

using testing::AnotherProcessCanLock;
using testing::LockKindName;
using testing::OpenDescriptors;
using testing::ReadAll;
using testing::TLockKind;

constexpr TLockKind kLockKinds[] = {TLockKind::Flock, TLockKind::Fcntl, TLockKind::Lockf};

// Installs a file-event hook for the life of the object.
class ScopedHook {
public:
    explicit ScopedHook(TFileEventHook hook) : previous_(SetFileEventHook(std::move(hook))) {}
    ~ScopedHook() { SetFileEventHook(std::move(previous_)); }

private:
    TFileEventHook previous_;
};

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

    // A path through a file, as if it were a folder.
    Put("afile", "kept");
    EXPECT_EQ(WriteFile(Path("afile/raindata.txt"), {"x"}, &message), 3);
    EXPECT_EQ(message, "Invalid filename");
}

TEST_F(TextFile, ABrokenPipeIsNotAHeldFile)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const auto previous = signal(SIGPIPE, SIG_IGN);
    std::string message;
    int code = 0;
    try {
        TTextFile f;
        f.Create("/proc/self/fd/" + std::to_string(ends[1]));
        close(ends[0]);  // the reader goes away
        f.WriteLine("0.1234");
        f.Close();
    } catch (const EInOutError& e) {
        code = e.code();
        message = e.message();
    }
    signal(SIGPIPE, previous);
    close(ends[1]);
    EXPECT_EQ(code, kBrokenPipe);
    EXPECT_EQ(message, "I/O error 109");
}

TEST_F(TextFile, DevicesAreNeverLocked)
{
    // A device's lock would be one for the whole machine: a file open on
    // it must not refuse a second one.
    {
        TTextFile first;
        first.Create("/dev/null");
        EXPECT_EQ(WriteFile("/dev/null", {"x"}), 0);
        first.WriteLine("x");
        EXPECT_NO_THROW(first.Close());
    }
    {
        TTextFile first;
        first.Create("/dev/full");
        std::string message;
        EXPECT_EQ(WriteFile("/dev/full", {"x"}, &message), kDiskFull);
        EXPECT_EQ(message, "Disk full");
    }
}

TEST_F(TextFile, ARegularFileIsHeldAgainstASecondWriterInTheSameProcess)
{
    Put("raindata.txt", "old\r\n");
    TTextFile first;
    first.Create(Path("raindata.txt").string());
    first.WriteLine("mine");
    std::string message;
    EXPECT_EQ(WriteFile(Path("raindata.txt"), {"other"}, &message), kFileHeldByOtherProgram);
    EXPECT_EQ(message, "I/O error 32");
    first.Close();
    EXPECT_EQ(ReadAll(Path("raindata.txt")), "mine\r\n");
}

TEST_F(TextFile, AFileHeldByAnotherProgramIsLeftIntact)
{
    for (const TLockKind kind : kLockKinds) {
        SCOPED_TRACE(LockKindName(kind));
        Put("held.txt", "theirs\r\n");
        {
            const testing::LockHolder other(Path("held.txt"), kind);
            std::string message;
            EXPECT_EQ(WriteFile(Path("held.txt"), {"mine"}, &message), kFileHeldByOtherProgram);
            EXPECT_EQ(message, "I/O error 32");
            EXPECT_EQ(ReadAll(Path("held.txt")), "theirs\r\n");
        }
        // Once released, the file can be written.
        EXPECT_EQ(WriteFile(Path("held.txt"), {"mine"}), 0);
        EXPECT_EQ(ReadAll(Path("held.txt")), "mine\r\n");
    }
}

TEST_F(TextFile, AnOpenFileIsHeldAgainstEveryKindOfLock)
{
    TTextFile f;
    f.Create(Path("raindata.txt").string());
    for (const TLockKind kind : kLockKinds)
        EXPECT_FALSE(AnotherProcessCanLock(Path("raindata.txt"), kind)) << LockKindName(kind);
    f.Close();
    for (const TLockKind kind : kLockKinds)
        EXPECT_TRUE(AnotherProcessCanLock(Path("raindata.txt"), kind)) << LockKindName(kind);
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
