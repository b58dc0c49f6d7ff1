#include "platform/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int OpenDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

class TextFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/textfile-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path Path(const char* name) const { return dir_ / name; }
    void Put(const char* name, const std::string& content) const
    {
        std::ofstream(Path(name), std::ios::binary) << content;
    }

    // Creates the file and returns the error code of the first failure, 0 if none.
    int WriteFile(const fs::path& p, std::initializer_list<const char*> lines, std::string* message = nullptr)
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

    fs::path dir_;
};

TEST_F(TextFile, WritesCrLfLinesAndReplacesAnOlderFile)
{
    Put("raindata.txt", "old line\r\nold line\r\nold line\r\nold line\r\n");
    EXPECT_EQ(WriteFile(Path("raindata.txt"), {"0.1234", "0.5000", "1.2500"}), 0);
    EXPECT_EQ(ReadAll(Path("raindata.txt")), "0.1234\r\n0.5000\r\n1.2500\r\n");
    EXPECT_EQ(WriteFile(Path("empty.txt"), {}), 0);
    EXPECT_EQ(fs::file_size(Path("empty.txt")), 0u);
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
        f.Close();
    }
    EXPECT_EQ(ReadAll(Path("big.txt")), expected);
}

TEST_F(TextFile, FailuresAndWhatTheyLeave)
{
    // Read-only file: refused, content unchanged.
    Put("readonly.txt", "keep\r\n");
    fs::permissions(Path("readonly.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string message;
    EXPECT_EQ(WriteFile(Path("readonly.txt"), {"x"}, &message), 5);
    EXPECT_EQ(message, "File access denied");
    EXPECT_EQ(ReadAll(Path("readonly.txt")), "keep\r\n");

    // A directory of that name.
    fs::create_directory(Path("folder.txt"));
    EXPECT_EQ(WriteFile(Path("folder.txt"), {"x"}, &message), 5);
    EXPECT_EQ(message, "File access denied");

    // A full disk: the write-out at closing fails.
    fs::create_symlink("/dev/full", Path("full.txt"));
    EXPECT_EQ(WriteFile(Path("full.txt"), {"0.1234"}, &message), 101);
    EXPECT_EQ(message, "Disk full");

    // A folder that does not exist.
    EXPECT_EQ(WriteFile(Path("missing/raindata.txt"), {"x"}, &message), 2);
    EXPECT_EQ(message, "File not found");
}

TEST_F(TextFile, AFileHeldByAnotherProgramIsLeftIntact)
{
    Put("held.txt", "theirs\r\n");
    // Another process holds the lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(Path("held.txt").c_str(), O_RDONLY);
        flock(fd, LOCK_EX);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::string message;
    EXPECT_EQ(WriteFile(Path("held.txt"), {"mine"}, &message), kFileHeldByOtherProgram);
    EXPECT_EQ(message, "I/O error 32");
    EXPECT_EQ(ReadAll(Path("held.txt")), "theirs\r\n");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // Once released, the file can be written.
    EXPECT_EQ(WriteFile(Path("held.txt"), {"mine"}), 0);
}

TEST_F(TextFile, NoDescriptorOutlivesAFailure)
{
    fs::create_symlink("/dev/full", Path("full.txt"));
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
