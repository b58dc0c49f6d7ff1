// chicago-storm-cli with a huge duration under an address-space limit (what
// `ulimit -v` sets): it must end with its own message and exit status 1,
// never be killed by a signal, and leave no data file behind; and a run whose
// export needs more memory than the limit leaves the old data file as it was.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using chicago::testing::LastLine;
using TRun = chicago::testing::TChildRun;

// 400 000 KiB, as `ulimit -v 400000`: ample for a normal run, far below the
// 1.6 GB that a series of 2e8 minutes needs.
constexpr std::uint64_t kLimitBytes = 400000ull * 1024;

class CliMemoryLimit : public chicago::testing::ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        fs::create_directory(dir / "data");
    }

    // Runs the program with the storm A=2000 b=10 c=0.8 n=0.7 P=5 r=0.4 and
    // the given duration text, writing into data/, under the limit.
    TRun Run(const std::string& durationText, bool smooth)
    {
        std::vector<std::string> args;
        if (smooth)
            args.push_back("--smooth");
        const std::string dataDir = (dir / "data").string();
        for (const char* a : {"--dir", dataDir.c_str(), "2000", "10", "0.8", "0.7", "5"})
            args.push_back(a);
        args.push_back(durationText);
        args.push_back("0.4");

        chicago::testing::TChildOptions options;
        options.addressSpaceLimit = kLimitBytes;
        return chicago::testing::RunChild(CHICAGO_CLI_PATH, args, options);
    }

    fs::path DataFile(const char* name) const { return dir / "data" / name; }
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

// A storm of 3e7 minutes: its series (240 MB) fits under the limit, but not
// the series and the scaled values and running depths of a scaled CSV. Everything an export
// needs is reserved before the first data file is created, so the run that
// asks for the CSV fails with the old data file untouched and leaves neither
// the export nor its temporary.
class CliExportMemory : public CliMemoryLimit {
protected:
    TRun RunInData(std::vector<std::string> exportArgs)
    {
        for (const char* a : {"1000", "10", "1", "0.5", "10", "3e7", "0.4"})
            exportArgs.push_back(a);
        chicago::testing::TChildOptions options;
        options.addressSpaceLimit = kLimitBytes;
        options.workingDirectory = dir / "data";
        return chicago::testing::RunChild(CHICAGO_CLI_PATH, exportArgs, options);
    }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void WriteOldDataFile() const { std::ofstream(DataFile("raindata.txt"), std::ios::binary) << "old\r\n"; }

    std::string DataFileText() const
    {
        std::ifstream in(DataFile("raindata.txt"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(CliExportMemory, AnExportThatDoesNotFitLeavesTheOldDataFile)
{
    WriteOldDataFile();
    const TRun run = RunInData({"--csv", "s.csv", "--scale", "2"});
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal << "; stderr:\n" << run.err;
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "Out of memory.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(DataFileText(), "old\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"raindata.txt"});
}

// The failure above comes from the export: the same storm alone fits.
TEST_F(CliExportMemory, TheSameStormWithoutTheExportFits)
{
    WriteOldDataFile();
    const TRun run = RunInData({});
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal << "; stderr:\n" << run.err;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"raindata.txt"});
    // 30 000 001 lines, each at least "0.0000\r\n"
    EXPECT_GE(fs::file_size(DataFile("raindata.txt")), 30000001u * 8);
}

}  // namespace
