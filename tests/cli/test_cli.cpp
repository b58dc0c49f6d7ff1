// The command-line front end, run as a user runs it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using chicago::testing::LastLine;
using chicago::testing::ReadAll;
using Result = chicago::testing::TChildRun;

class Cli : public chicago::testing::ScratchFolder {
protected:
    // Runs the program in dir with the given arguments and locale.
    // Standard output goes to stdoutTo instead when it is given.
    Result Run(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8",
               const char* stdoutTo = nullptr)
    {
        chicago::testing::TChildOptions options;
        options.workingDirectory = dir;
        options.environment = chicago::testing::LocaleEnvironment(locale);
        if (stdoutTo)
            options.stdoutTo = stdoutTo;
        return chicago::testing::RunChild(CHICAGO_CLI_PATH, args, options);
    }
};

TEST_F(Cli, WritesTheFilesAndPrintsTheSummary)
{
    Result r = Run({"1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(LastLine(r.out), "重现期10年，降雨历时10分钟，累计雨量为28.8894毫米.");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fs::file_size(dir / "raindata.txt"), 88u);
    EXPECT_FALSE(fs::exists(dir / "Total_raindata.txt"));

    r = Run({"--smooth", "1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(fs::file_size(dir / "raindata.txt"), 88u);
    EXPECT_EQ(ReadAll(dir / "Total_raindata.txt").substr(0, 16), "2.0084\r\n4.2578\r\n");

    fs::create_directory(dir / "out");
    r = Run({"--dir", "out", "--smooth", "--", "1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(fs::file_size(dir / "out" / "Total_raindata.txt"), 96u);
}

TEST_F(Cli, NegativeAndSpacedTextsArePositional)
{
    Result r = Run({"167", "1", "0", "1", "10", "-1", "0.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(LastLine(r.out), "重现期10年，降雨历时-1分钟，累计雨量为0.0000毫米.");
    EXPECT_EQ(fs::file_size(dir / "raindata.txt"), 0u);

    r = Run({"167", "1", "0", "1", " 2 ", "4", "-.5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LastLine(r.err), "r值超出取值范围！");
}

TEST_F(Cli, FailuresAndStatuses)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* lastErr;  // the last line of standard error
    };
    const Case cases[] = {
        {{"", "1", "0", "1", "10", "4", "0.5"}, 1, "'' is not a valid floating point value."},
        {{"1,5", "1", "0", "1", "10", "4", "0.5"}, 1, "'1,5' is not a valid floating point value."},
        {{"-,5", "1", "0", "1", "10", "4", "0.5"}, 1, "'-,5' is not a valid floating point value."},
        {{"167", "1", "0", "1", "10", "-5", "0.5"}, 1, "Range check error."},
        {{"167", "1", "0", "1", "0", "4", "0.5"}, 1, "Floating point division by zero."},
        {{"167", "1", "0", "1", "10", "4", "1.5"}, 1, "r值超出取值范围！"},
        {{"167", "1", "0", "1", "10", "4"}, 2, nullptr},
        {{"167", "1", "0", "1", "10", "4", "0.5", "8"}, 2, nullptr},
        {{"--dir"}, 2, nullptr},
        {{"--smoothe", "1", "0", "1", "10", "4", "0.5"}, 2, nullptr},
        {{"--smoth", "1000", "10", "1", "0.5", "10", "120", "0.4"}, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        if (c.lastErr) {
            EXPECT_EQ(LastLine(r.err), c.lastErr);
        } else {
            // One line naming the problem, then where to read more.
            EXPECT_EQ(r.err.rfind("chicago-storm-cli: ", 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
            EXPECT_EQ(LastLine(r.err), "Try 'chicago-storm-cli --help' for more information.");
        }
        EXPECT_FALSE(fs::exists(dir / "raindata.txt"));
    }
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: chicago-storm-cli"), std::string::npos);
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "chicago-storm-cli " CHICAGO_VERSION "\n");
}

TEST_F(Cli, UsageErrorsNameTheProblem)
{
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--smoth", "1000", "10", "1", "0.5", "10", "120", "0.4"}, "--smoth"},
        {{"1000", "10", "1", "0.5", "10", "120"}, "expected 7 parameters (A b c n P T r), got 6"},
        {{"1000", "10", "1", "0.5", "10", "120", "0.4", "9"}, "expected 7 parameters (A b c n P T r), got 8"},
        {{"--return-periods", "2,5", "1000", "10", "1", "0.5", "10", "120", "0.4"},
         "expected 6 parameters (A b c n T r), got 7"},
        {{"1000", "10", "1", "0.5", "10", "120", "0.4", "--dir"}, "--dir"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first.find(c.problem), std::string::npos) << first;
    }
    // After "--" everything is a parameter text, even what looks like an option.
    const Result r = Run({"--", "--smooth", "10", "1", "0.5", "10", "120", "0.4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LastLine(r.err), "'--smooth' is not a valid floating point value.");
}

TEST_F(Cli, FileFailuresLeaveTheOldFile)
{
    { std::ofstream(dir / "raindata.txt") << "old\r\n"; }
    fs::permissions(dir / "raindata.txt", fs::perms::owner_read);
    Result r = Run({"--smooth", "1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LastLine(r.err), "File access denied.");
    EXPECT_EQ(ReadAll(dir / "raindata.txt"), "old\r\n");
    EXPECT_FALSE(fs::exists(dir / "Total_raindata.txt"));

    fs::remove(dir / "raindata.txt");
    fs::create_symlink("/dev/full", dir / "raindata.txt");
    r = Run({"1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LastLine(r.err), "Disk full.");
}

TEST_F(Cli, ASummaryThatCannotBePrintedFailsTheRun)
{
    const Result r = Run({"1000", "10", "1", "0.5", "10", "10", "0.4"}, "C.UTF-8", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LastLine(r.err), "Disk full.");
    // Written before the first file is put in place: the run changed nothing.
    EXPECT_FALSE(fs::exists(dir / "raindata.txt"));
}

TEST_F(Cli, TheRegionalSeparatorIsReadAndWritten)
{
    Result r = Run({"1000", "10", "1", "0,5", "10", "10", "0,4"}, "de_DE.UTF-8");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "重现期10年，降雨历时10分钟，累计雨量为28,8894毫米.");
    EXPECT_EQ(ReadAll(dir / "raindata.txt").substr(0, 8), "2,0084\r\n");

    r = Run({"1000", "10", "1", "0.5", "10", "10", "0.4"}, "de_DE.UTF-8");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LastLine(r.err), "'0.5' is not a valid floating point value.");
}

}  // namespace

// The messages follow the locale's language (LC_ALL, then LC_MESSAGES, then
// LANG): Chinese under zh_*, English under en_*, C and any other language;
// --lang zh|en chooses it whatever the locale says, wherever it stands.
TEST_F(Cli, MessagesFollowTheLocaleAndLangOverridesIt)
{
    const std::string english = "chicago-storm-cli: --step: the step must be a whole number of minutes, 1 or more, not 0";
    const std::string chinese = "chicago-storm-cli: --step: 步长须为不小于 1 的整分钟数，而不是 0";
    using TEnvironment = std::vector<std::pair<std::string, std::optional<std::string>>>;
    const auto only = [](std::vector<std::pair<std::string, std::string>> set) {
        TEnvironment e{{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt},
                       {"LANGUAGE", std::nullopt}};
        for (auto& [name, value] : set)
            e.emplace_back(name, value);
        return e;
    };
    struct Case {
        TEnvironment environment;
        std::vector<std::string> lang;  // the --lang option and its value, if any
        const std::string* expected;
    };
    const Case cases[] = {
        {only({{"LANG", "zh_CN.UTF-8"}}), {}, &chinese},
        {only({{"LANG", "en_US.UTF-8"}}), {}, &english},
        {only({{"LANG", "C"}}), {}, &english},
        {only({{"LANG", "de_DE.UTF-8"}}), {}, &english},
        {only({}), {}, &english},
        {only({{"LC_ALL", "zh_TW.UTF-8"}, {"LANG", "en_US.UTF-8"}}), {}, &chinese},
        {only({{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}), {}, &english},
        {only({{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}), {}, &chinese},
        {only({{"LANG", "zh_CN.UTF-8"}}), {"--lang", "en"}, &english},
        {only({{"LANG", "en_US.UTF-8"}}), {"--lang", "zh"}, &chinese},
        {only({{"LANG", "C"}}), {"--lang=zh"}, &chinese},
        {only({{"LC_ALL", "zh_CN.UTF-8"}}), {"--lang", "zh", "--lang", "en"}, &english},
    };
    for (const Case& c : cases) {
        for (const bool langFirst : {true, false}) {
            std::vector<std::string> args{"--csv", "s.csv", "--step", "0", "1000", "10", "1", "0.5", "10", "10", "0.4"};
            args.insert(langFirst ? args.begin() : args.end() - 7, c.lang.begin(), c.lang.end());
            chicago::testing::TChildOptions options;
            options.workingDirectory = dir;
            options.environment = c.environment;
            const Result r = chicago::testing::RunChild(CHICAGO_CLI_PATH, args, options);
            std::string context;
            for (const auto& [name, value] : c.environment)
                if (value)
                    context += name + "=" + *value + " ";
            for (const std::string& a : args)
                context += a + " ";
            SCOPED_TRACE(context);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), *c.expected);
        }
    }

    const Result wrong = Run({"--lang", "fr", "1000", "10", "1", "0.5", "10", "10", "0.4"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err.substr(0, wrong.err.find('\n')), "chicago-storm-cli: --lang takes zh or en, not 'fr'");
    EXPECT_FALSE(fs::exists(dir / "raindata.txt"));
}

// The files are data: the same bytes in either language, and the same as
// without --lang.
TEST_F(Cli, FilesAreTheSameBytesInEitherLanguage)
{
    const std::vector<std::string> files{"raindata.txt", "Total_raindata.txt", "s.csv", "s.dat", "i.csv", "t.csv"};
    const std::vector<std::string> storm{"--smooth", "--csv", "s.csv", "--swmm", "s.dat", "--idf-table", "i.csv",
                                         "--table", "t.csv", "--step", "5", "--scale", "1.5",
                                         "1000", "10", "1", "0.5", "10", "120", "0.4"};
    std::vector<std::vector<std::string>> written;
    for (const std::vector<std::string>& lang : std::vector<std::vector<std::string>>{{}, {"--lang", "zh"}, {"--lang", "en"}}) {
        for (const char* locale : {"C.UTF-8", "zh_CN.UTF-8"}) {
            for (const std::string& f : files)
                fs::remove(dir / f);
            std::vector<std::string> args = lang;
            args.insert(args.end(), storm.begin(), storm.end());
            const Result r = Run(args, locale);
            ASSERT_EQ(r.status, 0) << r.err;
            std::vector<std::string> bytes;
            for (const std::string& f : files)
                bytes.push_back(ReadAll(dir / f));
            written.push_back(std::move(bytes));
        }
    }
    ASSERT_FALSE(written.front().front().empty());
    for (const std::vector<std::string>& bytes : written)
        EXPECT_EQ(bytes, written.front());
}

// The summary sentence is the same in every locale; --lang en alone prints
// it in English, with the typed texts as they are.
TEST_F(Cli, SummaryIsEnglishWithLangEnOnly)
{
    const std::vector<std::string> storm{"1000", "10", "1", "0.5", "10", "120.4", "0.4"};
    const std::string chinese = "重现期10年，降雨历时120.4分钟，累计雨量为126.7397毫米.";
    for (const char* locale : {"C.UTF-8", "en_US.UTF-8", "zh_CN.UTF-8"}) {
        EXPECT_EQ(LastLine(Run(storm, locale).out), chinese) << locale;
        std::vector<std::string> zh{"--lang", "zh"};
        zh.insert(zh.end(), storm.begin(), storm.end());
        EXPECT_EQ(LastLine(Run(zh, locale).out), chinese) << locale;
        std::vector<std::string> en{"--lang", "en"};
        en.insert(en.end(), storm.begin(), storm.end());
        EXPECT_EQ(LastLine(Run(en, locale).out), "P = 10 years, T = 120.4 minutes, total 126.7397 mm.") << locale;
    }
}
