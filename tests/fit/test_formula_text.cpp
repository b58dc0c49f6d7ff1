// The formula file that chicago-storm-fit writes runs unchanged through
// chicago-storm-cli --formula, each form giving the storm of the same
// coefficients typed as A b c n.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace chicago::fit {
namespace {

namespace fs = std::filesystem;
using chicago::testing::ReadAll;
using chicago::testing::RunChild;

// The value of `key` in the table that starts at `from` in the file.
std::string Value(const std::string& toml, std::size_t from, const std::string& key)
{
    const std::size_t at = toml.find("\n" + key + " = ", from);
    const std::size_t start = at + key.size() + 4;
    return toml.substr(start, toml.find('\n', start) - start);
}

TEST(FitFormulaFile, RunsThroughTheCommandLineInEachForm)
{
    const fs::path folder = fs::temp_directory_path() / ("chicago-fit-formula-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "file");
    fs::create_directories(folder / "typed");
    chicago::testing::TChildOptions options;
    options.workingDirectory = folder;
    const auto fit = RunChild(CHICAGO_FIT_PATH,
                              {CHICAGO_EXAMPLE_TABLE, "--unit", "mm/min", "--city", "苏州市", "--authority",
                               "苏州市气象局", "--year", "2025", "--out", "suzhou.toml"},
                              options);
    ASSERT_EQ(fit.status, 0) << fit.err;
    const std::string toml = ReadAll(folder / "suzhou.toml");

    const std::size_t overall = toml.find("[overall]");
    const std::size_t single5 = toml.find("[[single]]           # q = A/(t + b)^n\nP = 5\n");
    ASSERT_NE(overall, std::string::npos);
    ASSERT_NE(single5, std::string::npos);
    struct TCase {
        const char* form;
        std::vector<std::string> typed;  // A b c n
    };
    const TCase cases[] = {
        {"overall", {Value(toml, overall, "A"), Value(toml, overall, "b"), Value(toml, overall, "c"),
                     Value(toml, overall, "n")}},
        {"single", {Value(toml, single5, "A"), Value(toml, single5, "b"), "0", Value(toml, single5, "n")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.form);
        chicago::testing::TChildOptions in = options;
        in.workingDirectory = folder / "file";
        const auto fromFile =
            RunChild(CHICAGO_CLI_PATH, {"--formula", "../suzhou.toml", "--form", c.form, "5", "120", "0.4"}, in);
        ASSERT_EQ(fromFile.status, 0) << fromFile.err;
        in.workingDirectory = folder / "typed";
        std::vector<std::string> typed = c.typed;
        for (const char* rest : {"5", "120", "0.4"})
            typed.push_back(rest);
        const auto asTyped = RunChild(CHICAGO_CLI_PATH, typed, in);
        ASSERT_EQ(asTyped.status, 0) << asTyped.err;
        EXPECT_EQ(fromFile.out, asTyped.out);
        EXPECT_TRUE(ReadAll(folder / "file" / "raindata.txt") == ReadAll(folder / "typed" / "raindata.txt"));
    }
    // The banded form runs too (its A, b, n at P are computed from the band).
    const auto banded =
        RunChild(CHICAGO_CLI_PATH, {"--formula", "suzhou.toml", "--form", "banded", "5", "120", "0.4"}, options);
    EXPECT_EQ(banded.status, 0) << banded.err;
    fs::remove_all(folder);
}

// The Görlitz record's whole run: annual maxima, Pearson III, the 11
// durations; its formula file, r in its source, runs through the storm
// program in each form, the overall one giving the storm of its
// coefficients typed.
TEST(FitFormulaFile, TheGoerlitzRecordsFileRunsThroughTheCommandLine)
{
    if (!fs::exists(CHICAGO_GOERLITZ_RECORD))
        GTEST_SKIP() << "the Görlitz record is not at " << CHICAGO_GOERLITZ_RECORD << " (CHICAGO_GOERLITZ_RECORD)";
    const fs::path folder = fs::temp_directory_path() / ("chicago-fit-record-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "typed");
    chicago::testing::TChildOptions options;
    options.workingDirectory = folder;
    const auto fit = RunChild(CHICAGO_FIT_PATH,
                              {"--records", CHICAGO_GOERLITZ_RECORD, "--city", "Görlitz", "--authority", "DWD",
                               "--out", "goerlitz.toml"},
                              options);
    ASSERT_EQ(fit.status, 0) << fit.err;
    const std::string toml = ReadAll(folder / "goerlitz.toml");
    ASSERT_NE(toml.find("\n[source.r_basis]"), std::string::npos) << toml;
    const std::string r = Value(toml, 0, "r").substr(0, 6);
    for (const char* form : {"overall", "single", "banded"}) {
        const auto run = RunChild(CHICAGO_CLI_PATH, {"--formula", "goerlitz.toml", "--form", form, "5", "120", r}, options);
        EXPECT_EQ(run.status, 0) << form << ": " << run.err;
    }
    // The overall form's storm once more, its data file against the typed one's.
    const std::size_t overall = toml.find("[overall]");
    ASSERT_EQ(RunChild(CHICAGO_CLI_PATH, {"--formula", "goerlitz.toml", "--form", "overall", "5", "120", r}, options).status,
              0);
    chicago::testing::TChildOptions typed = options;
    typed.workingDirectory = folder / "typed";
    const auto asTyped = RunChild(CHICAGO_CLI_PATH,
                                  {Value(toml, overall, "A"), Value(toml, overall, "b"), Value(toml, overall, "c"),
                                   Value(toml, overall, "n"), "5", "120", r},
                                  typed);
    ASSERT_EQ(asTyped.status, 0) << asTyped.err;
    EXPECT_TRUE(ReadAll(folder / "raindata.txt") == ReadAll(folder / "typed" / "raindata.txt"));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace chicago::fit
