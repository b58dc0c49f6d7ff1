// chicago-storm-cli with a huge duration under an address-space limit (what
// `ulimit -v` sets): it must end with its own message and exit status 1,
// never be killed by a signal, and leave no data file behind.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// 400 000 KiB, as `ulimit -v 400000`: ample for a normal run, far below the
// 1.6 GB that a series of 2e8 minutes needs.
constexpr rlim_t kLimitBytes = 400000ull * 1024;

struct TRun {
    bool exited = false;
    int exitStatus = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string LastLine(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const std::size_t nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

class CliMemoryLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/chicago-memlimit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program with the storm A=2000 b=10 c=0.8 n=0.7 P=5 r=0.4 and
    // the given duration text, writing into data/, under the limit.
    TRun Run(const std::string& durationText, bool smooth)
    {
        std::vector<std::string> args{CHICAGO_CLI_PATH};
        if (smooth)
            args.push_back("--smooth");
        const std::string dataDir = (dir_ / "data").string();
        for (const char* a : {"--dir", dataDir.c_str(), "2000", "10", "0.8", "0.7", "5"})
            args.push_back(a);
        args.push_back(durationText);
        args.push_back("0.4");

        const std::string outPath = (dir_ / "stdout").string();
        const std::string errPath = (dir_ / "stderr").string();
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        TRun run;
        const pid_t pid = fork();
        if (pid == 0) {
            const rlimit limit{kLimitBytes, kLimitBytes};
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
                setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(127);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return run;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) {
            ADD_FAILURE() << "waitpid failed";
            return run;
        }
        run.exited = WIFEXITED(status);
        run.exitStatus = run.exited ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        run.out = ReadAll(outPath);
        run.err = ReadAll(errPath);
        return run;
    }

    fs::path DataFile(const char* name) const { return dir_ / "data" / name; }

private:
    fs::path dir_;
};

// The limit leaves room for an ordinary storm, so a failure below comes from
// the huge series and not from the limit itself.
TEST_F(CliMemoryLimit, OrdinaryStormRunsUnderTheLimit)
{
    const TRun run = Run("60", false);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::ifstream data(DataFile("raindata.txt"));
    std::size_t lines = 0;
    for (std::string line; std::getline(data, line);)
        ++lines;
    EXPECT_EQ(lines, 61u);
}

struct THugeCase {
    const char* duration;
    bool smooth;
    const char* lastLine;
};

void PrintTo(const THugeCase& c, std::ostream* os)
{
    *os << "T=" << c.duration << (c.smooth ? " --smooth" : "");
}

class CliHugeDuration : public CliMemoryLimit, public ::testing::WithParamInterface<THugeCase> {};

TEST_P(CliHugeDuration, EndsWithItsMessageAndStatusOne)
{
    const THugeCase& c = GetParam();
    const TRun run = Run(c.duration, c.smooth);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal << "; stderr:\n" << run.err;
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(LastLine(run.err), c.lastLine) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(DataFile("raindata.txt")));
    EXPECT_FALSE(fs::exists(DataFile("Total_raindata.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliHugeDuration,
    ::testing::Values(
        // 2e8 + 1 minutes: 1.6 GB, more than the limit allows.
        THugeCase{"2e8", false, "Out of memory."},
        THugeCase{"2e8", true, "Out of memory."},
        // The longest series whose size stays within 2^31 - 1 bytes.
        THugeCase{"268435454", false, "Out of memory."},
        // One minute more: 2^31 bytes.
        THugeCase{"268435455", false, "Range check error."},
        THugeCase{"3e8", true, "Range check error."},
        // A duration beyond the 32-bit minute index.
        THugeCase{"1e10", false, "Range check error."}),
    [](const ::testing::TestParamInfo<THugeCase>& info) {
        std::string name = std::string("T") + info.param.duration + (info.param.smooth ? "Smoothed" : "");
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

}  // namespace
