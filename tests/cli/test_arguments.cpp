// Mistakes in the arguments, and the warnings about arguments that are
// probably not what was meant: the program run as a user runs it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/return_periods.h"
#include "cli/warnings.h"
#include "tests/cli/bad_arguments.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using chicago::testing::ReadAll;
using Result = chicago::testing::TChildRun;

constexpr const char* kTryHelp = "Try 'chicago-storm-cli --help' for more information.\n";

class Arguments : public chicago::testing::ScratchFolder {
protected:
    Result Run(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8")
    {
        chicago::testing::TChildOptions options;
        options.workingDirectory = dir;
        options.environment = chicago::testing::LocaleEnvironment(locale);
        return chicago::testing::RunChild(CHICAGO_CLI_PATH, args, options);
    }
};

// Each mistake is a usage error of one line naming the option or the file,
// and the folder stays as it was: the data files and the export of an
// earlier run unchanged, no folder and no temporary made.
TEST_F(Arguments, EveryMistakeIsAUsageErrorBeforeAnythingIsWritten)
{
    chicago::testing::MakeArgumentFolder(dir);
    const auto before = chicago::testing::FolderContents(dir);
    const std::string folder = dir.string();
    for (const chicago::testing::TBadArguments& c : chicago::testing::BadArguments()) {
        if (c.windowsOnly)
            continue;
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(chicago::testing::WithFolder(a, folder));
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "chicago-storm-cli: " + chicago::testing::WithFolder(c.problem, folder) + "\n" + kTryHelp);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(chicago::testing::FolderContents(dir), before);
    }
}

// The picture's name that names no format is said in the user's language;
// nothing else of the line changes.
TEST_F(Arguments, APictureWithoutItsExtensionIsRefusedInTheUsersLanguage)
{
    const std::vector<std::string> args{"--plot", "p.gif", "1000", "10", "1", "0.5", "10", "120", "0.4"};
    const struct {
        const char* locale;
        const char* problem;
    } cases[] = {
        {"C.UTF-8", "the --plot file must end in .png, .svg or .pdf"},
        {"zh_CN.UTF-8", "--plot 的文件名须以 .png、.svg 或 .pdf 结尾"},
    };
    for (const auto& c : cases) {
        const Result r = Run(args, c.locale);
        EXPECT_EQ(r.status, 2) << c.locale;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("chicago-storm-cli: ") + c.problem) << c.locale;
        EXPECT_FALSE(fs::exists(dir / "p.gif"));
    }
}

// "--help" is answered where it is met; a mistake before it is reported.
TEST_F(Arguments, HelpAndVersionAnswerWhereTheyAreMet)
{
    Result r = Run({"--smooth", "--help", "--frobnicate"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: chicago-storm-cli", 0), 0u);
    // The one rule of where the files go: the data files into --dir, every
    // export where its path says.
    EXPECT_NE(r.out.find("write the data files (raindata.txt, Total_raindata.txt) into\n"
                         "                DIR"),
              std::string::npos);
    EXPECT_NE(r.out.find("an export FILE below is a path from the\n                working directory, not from DIR"),
              std::string::npos);
    r = Run({"--frobnicate", "--help"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("chicago-storm-cli: unknown option '--frobnicate'\n") + kTryHelp);
    r = Run({"--csv", "--version"});
    EXPECT_EQ(r.status, 2);
    // After "--" nothing is an option, and "--csv=--x" names a file "--x".
    r = Run({"--csv=--x", "--", "1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "--x"));
    r = Run({"--", "/smooth", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "'/smooth' is not a valid floating point value.\n");
}

// A period's folder is named from its number as read, so a space or a
// final separator typed with it names no other folder.
TEST_F(Arguments, ReturnPeriodFoldersAreNamedFromTheNumber)
{
    const Result r = Run({"--return-periods", "2 ,5.,2.50, 1e1", "1000", "10", "1", "0.5", "10", "0.4"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"P2", "P5", "P2.5", "P10"})
        EXPECT_TRUE(fs::is_regular_file(dir / name / "raindata.txt")) << name;
    // The summary keeps P as typed, as the window's does.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "重现期2 年，降雨历时10分钟，累计雨量为18.7930毫米.");

    const struct {
        double period;
        const char* separator;
        const char* name;
    } names[] = {
        {2, ".", "P2"}, {2.5, ".", "P2.5"}, {2.5, ",", "P2,5"}, {0.1, ".", "P0.1"}, {1e300, ".", "P1e+300"},
    };
    for (const auto& n : names)
        EXPECT_EQ(chicago::PeriodFolderName(n.period, n.separator), n.name);
}

struct TWarningCase {
    const char* what;
    std::vector<std::string> args;
    const char* locale;
    std::string warning;  // the line on standard error; empty for none
    bool silenced;        // --a-as-typed takes the warning away
};

// A warning is one line on standard error; the run is the same in every
// other way: its status, summary and files are those of the same run with
// --a-as-typed.
TEST_F(Arguments, WarningsChangeNothingElse)
{
    const std::string a = "chicago-storm-cli: warning: A = ";
    const std::string form = " is below 100: for a formula in mm/min, i = A1(1 + c lg P)/(t + b)^n, type A = 167 × A1 = ";
    const std::string silence = " (--a-as-typed keeps A and drops this warning)\n";
    const std::string negative = "chicago-storm-cli: warning: the rain is negative at minute 0 and ";
    const std::string swmm = "; models such as SWMM take negative rain without a word\n";
    const TWarningCase cases[] = {
        {"A of the mm/min form", {"17.969", "18.415", "1.24", "0.785", "5", "180", "0.43"}, "C.UTF-8",
         a + "17.969" + form + "3000.823" + silence, true},
        {"just below 100", {"99.9", "10", "1", "0.5", "10", "120", "0.4"}, "C.UTF-8",
         a + "99.9" + form + "16683.3" + silence, true},
        {"100", {"100", "10", "1", "0.5", "10", "120", "0.4"}, "C.UTF-8", "", true},
        {"1000", {"1000", "10", "1", "0.5", "10", "120", "0.4"}, "C.UTF-8", "", true},
        {"decimal comma", {" 17,969", "18,415", "1,24", "0,785", "5", "180", "0,43"}, "de_DE.UTF-8",
         a + "17,969" + form + "3000,823" + silence, true},
        {"n above 1", {"--step", "10", "--csv", "s.csv", "1000", "5", "1", "1.1", "10", "1440", "0.4"}, "C.UTF-8",
         negative + "1391 more of the 1441 minutes (n > 1 takes the curve below zero away from the peak)" + swmm,
         false},
        {"A below 0", {"--", "-1000", "10", "1", "0.5", "10", "10", "0.4"}, "C.UTF-8",
         negative + "10 more of the 11 minutes" + swmm, false},
        // In a Chinese locale the same warnings in Chinese, the numbers as they are.
        {"A of the mm/min form, Chinese", {"17.969", "18.415", "1.24", "0.785", "5", "180", "0.43"}, "zh_CN.UTF-8",
         "chicago-storm-cli: 警告：A = 17.969 小于 100：若公式以 mm/min 给出，即 i = A1(1 + c lg P)/(t + b)^n，"
         "应输入 A = 167 × A1 = 3000.823（--a-as-typed 保留所输入的 A，不再警告）\n",
         true},
        {"n above 1, Chinese", {"--step", "10", "--csv", "s.csv", "1000", "5", "1", "1.1", "10", "1440", "0.4"},
         "zh_TW.UTF-8",
         "chicago-storm-cli: 警告：第 0 分钟起雨强为负，1441 分钟中另有 1391 分钟亦为负（n > 1 使曲线在远离雨峰处"
         "低于零）；SWMM 等模型会照单接受负降雨而不提示\n",
         false},
        {"one negative minute, Chinese", {"--", "-1000", "10", "1", "0.5", "10", "0", "0.4"}, "zh_CN.UTF-8",
         "chicago-storm-cli: 警告：第 0 分钟雨强为负；SWMM 等模型会照单接受负降雨而不提示\n", false},
    };
    for (const TWarningCase& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        fs::create_directory(dir / "warned");
        fs::create_directory(dir / "quiet");
        const auto inFolder = [&](const char* folder, bool quiet) {
            std::vector<std::string> args{"--dir", folder};
            if (quiet)
                args.push_back("--a-as-typed");
            for (const std::string& text : c.args)
                args.push_back(text == "s.csv" ? std::string(folder) + "/s.csv" : text);
            return Run(args, c.locale);
        };
        const Result warned = inFolder("warned", false);
        EXPECT_EQ(warned.status, 0);
        EXPECT_EQ(warned.err, c.warning);
        const Result quiet = inFolder("quiet", true);
        EXPECT_EQ(quiet.status, warned.status);
        EXPECT_EQ(quiet.out, warned.out);
        EXPECT_EQ(quiet.err, c.silenced ? "" : c.warning);
        EXPECT_EQ(chicago::testing::FolderContents(dir / "quiet"), chicago::testing::FolderContents(dir / "warned"));
    }
}

TEST(MmPerMinuteA, Is167TimesTheTypedDecimal)
{
    const struct {
        double A;
        const char* separator;
        const char* text;
    } cases[] = {
        {17.969, ".", "3000.823"}, {17.969, ",", "3000,823"}, {99.9, ".", "16683.3"},
        {0.1, ".", "16.7"},        {12.3456789, ".", "2061.7283763"}, {1, ".", "167"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chicago::MmPerMinuteA(c.A, c.separator), c.text) << c.A;
}

}  // namespace
