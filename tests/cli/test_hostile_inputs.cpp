// Both command-line programs against the files a hostile user or a broken
// script can hand them: each run ends within 10 s with a usage error
// (status 2) or a failure (status 1) and one line that names what was
// wrong, never an abort or a hang. And the last resort of each program,
// shown by a fault planted in a test build of it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using chicago::testing::TChildRun;

enum TProgram { kStorm, kFit, kStormPlanted, kFitPlanted };

const char* PathOf(TProgram program)
{
    switch (program) {
    case kStorm: return CHICAGO_CLI_PATH;
    case kFit: return CHICAGO_FIT_PATH;
    case kStormPlanted: return CHICAGO_CLI_PLANTED_PATH;
    case kFitPlanted: break;
    }
    return CHICAGO_FIT_PLANTED_PATH;
}

struct THostileRun {
    TProgram program;
    std::vector<std::string> args;
    int status;
    std::string firstLine;  // of standard error
    std::string plantedFault = {};  // CHICAGO_PLANTED_FAULT, for the planted builds
};

std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

class HostileInputs : public chicago::testing::ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        const auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name) << text; };
        const std::string source = "[source]\ncity = \"x\"\nauthority = \"a\"\ndocument = \"d\"\nyear = 2020\n";
        write("deep-key.toml", source + "a" + Repeated(".a", 200000) + " = 1\n");
        write("deep-header.toml", "[" + Repeated("a.", 400000) + "a]\n");
        write("deep-info.toml", "[report]\n[" + Repeated("a.", 200000) + "a]\n");
        write("deep-array.toml", source + "[overall]\nA = " + Repeated("[", 1000000) + "\n");
        write("banded.toml", source +
                                 "[[banded]]\nP_min = 1\nP_max = 10\nlog = \"ln\"\nunit = \"mm/min\"\n"
                                 "A = [1, 2, 0]\nb = [1, 2, 0]\nn = [0.784903, -0.000016, ]\n");
        write("unit-newline.toml", source + "[overall]\nunit = \"mm\\nmin\"\nA = 1\nb = 1\nc = 1\nn = 1\n");
        write("key-newline.toml", source + "[overall]\nunit = \"mm/min\"\nA = 1\nb = 1\nc = 1\nn = 1\n\"u\\nnit\" = 1\n");
        write("info-newline.toml", "[report]\n\"pro\\nject\" = \"x\"\n");
        std::string maxima = "year,d5,d10,d15,d20\n", same = maxima, huge = maxima;
        for (int y = 0; y < 20; ++y) {
            const std::string year = std::to_string(2000 + y);
            maxima += year + "," + std::to_string(5 + y % 4) + ",9,12,14\n";
            same += year + ",7,9,12,14\n";
            huge += year + (y == 3 ? ",1e308" : ",6") + ",9,12,14\n";
        }
        write("all-the-same.csv", same);
        write("year-1e308.csv", huge);
        write("maxima.csv", maxima);
    }

    TChildRun Run(const THostileRun& c)
    {
        chicago::testing::TChildOptions options;
        options.workingDirectory = dir;
        options.environment = chicago::testing::LocaleEnvironment("C.UTF-8");
        if (!c.plantedFault.empty())
            options.environment.emplace_back("CHICAGO_PLANTED_FAULT", c.plantedFault);
        options.timeoutSeconds = 10;
        options.addressSpaceLimit = addressSpaceLimit_;
        return chicago::testing::RunChild(PathOf(c.program), c.args, options);
    }

    std::optional<std::uint64_t> addressSpaceLimit_;

    void Check(const std::vector<THostileRun>& cases)
    {
        for (const THostileRun& c : cases) {
            std::string command = PathOf(c.program);
            for (const std::string& a : c.args)
                command += " " + a.substr(0, 60);
            const TChildRun r = Run(c);
            EXPECT_FALSE(r.timedOut) << command;
            EXPECT_EQ(r.status, c.status) << command << "\n" << r.err;
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine) << command;
            // One line of message, and at most the hint to --help after it.
            const std::size_t lines = static_cast<std::size_t>(std::count(r.err.begin(), r.err.end(), '\n'));
            EXPECT_LE(lines, c.status == 2 ? 2u : 1u) << command << "\n" << r.err;
        }
    }
};

const std::vector<std::string> kStorm7 = {"1000", "10", "1", "0.5", "10", "10", "0.4"};

std::vector<std::string> StormWith(std::vector<std::string> more)
{
    std::vector<std::string> args = kStorm7;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Every input the programs read whole, as each kind of file that is not a
// regular one, and as a file that cannot be read after it is opened.
std::vector<THostileRun> SpecialFileRuns(const std::string& folder)
{
    std::vector<THostileRun> runs;
    for (const auto& [path, what] : std::vector<std::pair<std::string, std::string>>{
             {folder, "a folder"}, {"fifo", "a FIFO"}, {"/dev/zero", "a device"}, {"/dev/urandom", "a device"},
             {"/dev/full", "a device"}}) {
        runs.push_back({kStorm, {"--formula", path, "2", "10", "0.4"}, 2,
                        "chicago-storm-cli: --formula " + path + ": not a regular file (" + what + ")"});
        runs.push_back({kStorm, StormWith({"--csv", "c.csv", "--step", "5", "--pattern", "same-frequency", "--template", path}),
                        2, "chicago-storm-cli: --template: " + path + ": cannot be read (" + what + ")"});
        runs.push_back({kStorm, StormWith({"--report", "r.pdf", "--report-info", path}), 2,
                        "chicago-storm-cli: --report-info: " + path + ": cannot be read (" + what + ")"});
        runs.push_back({kFit, {path, "--unit", "mm"}, 2, "chicago-storm-fit: '" + path + "' is " + what + ", not a table"});
        runs.push_back({kFit, {"--annual-maxima", path}, 2,
                        "chicago-storm-fit: '" + path + "' is " + what + ", not a table"});
        runs.push_back({kFit, {"maxima.csv", "--annual-maxima", "--report", "r.pdf", "--report-info", path}, 2,
                        "chicago-storm-fit: --report-info: " + path + ": cannot be read (" + what + ")"});
    }
    const std::string mem = "/proc/self/mem";
    runs.push_back({kStorm, {"--formula", mem, "2", "10", "0.4"}, 1, "--formula " + mem + ": I/O error 5."});
    runs.push_back({kStorm, StormWith({"--csv", "c.csv", "--step", "5", "--pattern", "same-frequency", "--template", mem}),
                    1, "--template: " + mem + ": I/O error 5."});
    runs.push_back({kStorm, StormWith({"--report", "r.pdf", "--report-info", mem}), 1,
                    "--report-info: " + mem + ": I/O error 5."});
    runs.push_back({kFit, {mem, "--unit", "mm"}, 1, "chicago-storm-fit: " + mem + ": I/O error 5"});
    runs.push_back({kFit, {"--annual-maxima", mem}, 1, "chicago-storm-fit: " + mem + ": I/O error 5"});
    runs.push_back({kFit, {"maxima.csv", "--annual-maxima", "--report", "r.pdf", "--report-info", mem}, 1,
                    "chicago-storm-fit: --report-info: " + mem + ": I/O error 5"});
    return runs;
}

TEST_F(HostileInputs, WhatIsNoRegularFileIsRefusedUnreadAndAReadErrorIsAFailure)
{
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    Check(SpecialFileRuns("folder"));
    EXPECT_FALSE(fs::exists(dir / "raindata.txt"));
}

// The same under an address-space limit of 100 MB (which no sanitizer can
// run under: the case is labelled resource-limit).
TEST_F(HostileInputs, EndlessDevicesAreRefusedWithinAHundredMegabytes)
{
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    addressSpaceLimit_ = std::uint64_t{100} << 20;
    Check(SpecialFileRuns("folder"));
}

TEST_F(HostileInputs, EachKindOfInputIsReadUpToItsLimit)
{
    for (const char* name : {"big.toml", "big.csv"}) {
        std::ofstream(dir / name).close();
        fs::resize_file(dir / name, name[4] == 't' ? (16u << 20) + 1 : (64u << 20) + 1);
    }
    Check({
        {kStorm, {"--formula", "big.toml", "2", "10", "0.4"}, 2,
         "chicago-storm-cli: --formula big.toml: a formula file is at most 16 MiB"},
        {kStorm, StormWith({"--report", "r.pdf", "--report-info", "big.toml"}), 2,
         "chicago-storm-cli: --report-info: big.toml: cannot be read (a report-info file is at most 16 MiB)"},
        {kStorm, StormWith({"--csv", "c.csv", "--step", "5", "--pattern", "same-frequency", "--template", "big.csv"}),
         2, "chicago-storm-cli: --template: big.csv: cannot be read (a template is at most 64 MiB)"},
        {kFit, {"big.csv", "--unit", "mm"}, 2, "chicago-storm-fit: 'big.csv': a table is at most 64 MiB"},
    });
    // A table of NULs within the limit is named on one line, its cell cut.
    fs::resize_file(dir / "big.csv", 1u << 20);
    const TChildRun r = Run({kFit, {"big.csv", "--unit", "mm"}, 2, ""});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "chicago-storm-fit: big.csv: row 1, column 1: the header begins with '" + Repeated("\\x00", 200) +
                  "…': a table begins with P (rows of return periods: P,d5,d10,...) or with duration_min "
                  "(rows of durations: duration_min,P2,P3,...)");
}

TEST_F(HostileInputs, DeepTomlIsRefusedBeforeItIsParsed)
{
    const std::string deep = ": nested deeper than 32 levels (brackets, braces and the dots of keys)";
    Check({
        {kStorm, {"--formula", "deep-key.toml", "2", "10", "0.4"}, 2,
         "chicago-storm-cli: --formula deep-key.toml:6:66: not a TOML file" + deep},
        {kStorm, {"--formula", "deep-header.toml", "2", "10", "0.4"}, 2,
         "chicago-storm-cli: --formula deep-header.toml:1:65: not a TOML file" + deep},
        {kStorm, {"--formula", "deep-array.toml", "2", "10", "0.4"}, 2,
         "chicago-storm-cli: --formula deep-array.toml:7:37: not a TOML file" + deep},
        {kStorm, StormWith({"--report", "r.pdf", "--report-info", "deep-info.toml"}), 2,
         "chicago-storm-cli: --report-info: deep-info.toml: line 2" + deep},
        {kFit, {"maxima.csv", "--annual-maxima", "--report", "r.pdf", "--report-info", "deep-info.toml"}, 2,
         "chicago-storm-fit: --report-info: deep-info.toml: line 2" + deep},
    });
}

TEST_F(HostileInputs, ValuesAreQuotedOnOneLine)
{
    Check({
        {kStorm, {"--formula", "banded.toml", "2", "10", "0.4"}, 2,
         "chicago-storm-cli: --formula banded.toml: [banded] 1, n: takes three numbers [p1, p2, p3] for "
         "p1 + p2·log(P − p3), not [ 0.784903, -1.6e-05 ]"},
        {kStorm, {"--formula", "unit-newline.toml", "2", "10", "0.4"}, 2,
         "chicago-storm-cli: --formula unit-newline.toml: [overall] unit: 'mm\\nmin' is neither \"L/(s·ha)\" nor "
         "\"mm/min\""},
        {kStorm, {"--formula", "key-newline.toml", "2", "10", "0.4"}, 2,
         "chicago-storm-cli: --formula key-newline.toml: [overall] u\\nnit: is no key of this table"},
        {kStorm, StormWith({"--report", "r.pdf", "--report-info", "info-newline.toml"}), 2,
         "chicago-storm-cli: --report-info: info-newline.toml: [report] pro\\nject: no such key (the keys are "
         "project, organisation, prepared_by, checked_by, approved_by, number, date, r_basis)"},
    });
}

TEST_F(HostileInputs, AnnualMaximaOutsideTheDistributionsDomainFailWithTheirReason)
{
    Check({
        {kFit, {"year-1e308.csv", "--annual-maxima"}, 1,
         "chicago-storm-fit: the d5 maxima are too large for their mean, deviation and skew to be computed"},
        {kFit, {"all-the-same.csv", "--annual-maxima", "--distribution", "gumbel"}, 1,
         "chicago-storm-fit: the d5 maxima are all the same: the gumbel distribution needs a deviation above 0"},
        {kFit, {"all-the-same.csv", "--annual-maxima", "--distribution", "exponential"}, 1,
         "chicago-storm-fit: the d5 maxima are all the same: the exponential distribution needs a deviation "
         "above 0"},
    });
}

TEST_F(HostileInputs, APlantedFaultEndsEachProgramWithTheLastResort)
{
    const std::string planted = "internal error: a fault planted at ";
    const std::string unknown = "internal error: an exception of an unknown kind";
    Check({
        {kStormPlanted, kStorm7, 1, "chicago-storm-cli: " + planted + "cli-run\\nover two lines", "cli-run"},
        {kStormPlanted, kStorm7, 1, "chicago-storm-cli: " + unknown, "cli-run:other"},
        {kFitPlanted, {"maxima.csv", "--annual-maxima"}, 1,
         "chicago-storm-fit: " + planted + "fit-run\\nover two lines", "fit-run"},
        {kFitPlanted, {"maxima.csv", "--annual-maxima"}, 1, "chicago-storm-fit: " + unknown, "fit-run:other"},
    });
    // Unplanted, the test builds run as the programs do.
    const TChildRun r = Run({kStormPlanted, kStorm7, 0, ""});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(dir / "raindata.txt"));
}

}  // namespace
