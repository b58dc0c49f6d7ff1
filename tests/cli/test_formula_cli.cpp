// --formula, --form and --table on the command line: a run from a formula
// file is the run typed as its numbers, a file's mistakes stop the run
// before anything is written, and the design table follows the reports'
// rule rather than raindata.txt's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_app.h"
#include "tests/cli/in_process_cli.h"
#include "tests/support/export_text.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using chicago::testing::CrLfLines;
using chicago::testing::ReadAll;
using chicago::testing::ReadNumber;
using chicago::testing::Split;

constexpr const char* kSource = "[source]\ncity = \"深圳市\"\nzone = \"西部\"\nauthority = \"深圳市气象局\"\n"
                                "document = \"深圳市暴雨强度公式及查算图表（2024）\"\nyear = 2024\n";

// A double as typed: the fewest digits that read back as it.
std::string Typed(long double v)
{
    const double d = static_cast<double>(v);
    char text[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, d);
        if (std::strtod(text, nullptr) == d)
            break;
    }
    return text;
}

std::string Numbered(const char* prefix, int i, const char* suffix)
{
    std::string name = prefix;
    name += std::to_string(i);
    name += suffix;
    return name;
}

class FormulaCli : public chicago::testing::InProcessCli {
protected:
    std::string WriteFormula(const std::string& name, const std::string& body)
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << kSource << body;
        return path;
    }

    // Every file of a folder, by name, with its bytes.
    static std::map<std::string, std::string> Files(const fs::path& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                files[fs::relative(e.path(), folder).generic_string()] = ReadAll(e.path());
        return files;
    }
};

// The exports every comparison writes, with names plain enough to go into
// each folder.
std::vector<std::string> ExportArgs()
{
    return {"--csv", "s.csv", "--swmm", "s.dat", "--idf-table", "idf.csv", "--table", "t.csv"};
}

TEST_F(FormulaCli, AFileRunIsTheRunTypedAsItsNumbersByteForByte)
{
    const long double ln35 = std::log(4 - static_cast<long double>(0.5)), lg24 = std::log10(25 - static_cast<long double>(0.2));
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> form;  // --form, where the file holds several
        std::string P;
        std::vector<std::string> typed;  // A b c n
    };
    const Case cases[] = {
        {"overall in L/(s·ha)", "[overall]\nunit = \"L/(s·ha)\"\nA = 3000.823\nb = 18.415\nc = 1.24\nn = 0.785\n", {},
         "5", {"3000.823", "18.415", "1.24", "0.785"}},
        {"overall in mm/min", "[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n", {}, "5",
         {Typed(167.0L * 17.969), "18.415", "1.24", "0.785"}},
        {"single in L/(s·ha)",
         "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n"
         "[[single]]\nP = 5\nunit = \"L/(s·ha)\"\nA = 11000\nb = 31\nn = 0.9\n",
         {}, "2", {"10533.525", "30.983", "0", "0.926"}},
        {"single in mm/min", "[[single]]\nP = 3\nunit = \"mm/min\"\nA = 63.075\nb = 30.983\nn = 0.926\n", {}, "3",
         {Typed(167.0L * 63.075), "30.983", "0", "0.926"}},
        {"banded ln in mm/min, with an overall form beside it",
         "[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n"
         "[[banded]]\nP_min = 1\nP_max = 10\nlog = \"ln\"\nunit = \"mm/min\"\n"
         "A = [10, 2, 0.5]\nb = [5, 3, 0]\nn = [0.6, 0.05, -1]\n",
         {"--form", "banded"}, "4",
         {Typed(167.0L * (10 + 2 * ln35)), Typed(5 + 3 * std::log(4.0L)), "0", Typed(0.6 + 0.05 * std::log(5.0L))}},
        {"banded lg in L/(s·ha)",
         "[[banded]]\nP_min = 1\nP_max = 10\nlog = \"lg\"\nunit = \"L/(s·ha)\"\n"
         "A = [1000, 800, 0]\nb = [10, 1, 0]\nn = [0.7, 0.01, 0]\n"
         "[[banded]]\nP_min = 10\nP_max = 100\nlog = \"lg\"\nunit = \"L/(s·ha)\"\n"
         "A = [2000, 900, 0.2]\nb = [12, 1.5, 0]\nn = [0.7, 0.02, -3]\n",
         {}, "25",
         {Typed(2000 + 900 * lg24), Typed(12 + 1.5L * std::log10(25.0L)), "0", Typed(0.7 + 0.02 * std::log10(28.0L))}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = WriteFormula(Numbered("f", i, ".toml"), c.body);
        for (const bool smooth : {false, true}) {
            const fs::path fromFile = dir / Numbered("file", i, smooth ? "s" : "");
            const fs::path typed = dir / Numbered("typed", i, smooth ? "s" : "");
            fs::create_directories(fromFile);
            fs::create_directories(typed);
            const auto args = [&](const fs::path& folder, std::vector<std::string> tail) {
                std::vector<std::string> a{"--dir", folder.string()};
                // The smoothed runs' exports in blocks, scaled and dated too.
                if (smooth)
                    a.insert(a.end(), {"--smooth", "--step", "5", "--scale", "1.2", "--start", "2026-07-01 14:00"});
                for (const std::string& e : ExportArgs())
                    a.push_back(e == "s.csv" || e == "s.dat" || e == "idf.csv" || e == "t.csv" ? (folder / e).string()
                                                                                            : e);
                a.insert(a.end(), tail.begin(), tail.end());
                return a;
            };
            std::vector<std::string> fileTail{"--formula", file};
            fileTail.insert(fileTail.end(), c.form.begin(), c.form.end());
            fileTail.insert(fileTail.end(), {c.P, "120", "0.4"});
            ASSERT_EQ(Run(args(fromFile, fileTail)), 0) << err_;
            const std::string fileOut = out_, fileErr = err_;
            std::vector<std::string> typedTail = c.typed;
            typedTail.insert(typedTail.end(), {c.P, "120", "0.4"});
            ASSERT_EQ(Run(args(typed, typedTail)), 0) << err_;
            EXPECT_EQ(fileOut, out_);
            EXPECT_EQ(fileErr, err_);
            const auto a = Files(fromFile), b = Files(typed);
            EXPECT_EQ(a.size(), smooth ? 6u : 5u);
            EXPECT_TRUE(a == b);
        }
        ++i;
    }
}

TEST_F(FormulaCli, ReturnPeriodsResolveEachPeriodFromTheFile)
{
    const std::string file = WriteFormula("sz.toml",
                                          "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n"
                                          "[[single]]\nP = 5\nunit = \"L/(s·ha)\"\nA = 11000\nb = 31\nn = 0.9\n");
    ASSERT_EQ(Run({"--dir", Path("many"), "--formula", file, "--return-periods", "2,5", "--csv", "s.csv", "60", "0.4"}),
              0)
        << err_;
    const std::string many = out_;
    fs::create_directories(dir / "two");
    fs::create_directories(dir / "five");
    ASSERT_EQ(Run({"--dir", Path("two"), "--csv", Path("two/s.csv"), "10533.525", "30.983", "0", "0.926", "2", "60",
                   "0.4"}),
              0);
    std::string typed = out_;
    ASSERT_EQ(Run({"--dir", Path("five"), "--csv", Path("five/s.csv"), "11000", "31", "0", "0.9", "5", "60", "0.4"}),
              0);
    typed += out_;
    EXPECT_EQ(many, typed);
    EXPECT_TRUE(Files(dir / "many" / "P2") == Files(dir / "two"));
    EXPECT_TRUE(Files(dir / "many" / "P5") == Files(dir / "five"));

    // A period the file does not hold stops the run before any folder is made.
    EXPECT_EQ(Run({"--dir", Path("none"), "--formula", file, "--return-periods", "2,10", "60", "0.4"}), 2);
    EXPECT_NE(err_.find("P = 10 is held by no [[single]] row"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(dir / "none"));
}

// Each mistake of the file is a usage error that names the file, the table
// and the key, and nothing is written.
TEST_F(FormulaCli, AMistakeInTheFileIsAUsageErrorAndNothingIsWritten)
{
    const std::string band = "[[banded]]\nP_min = 1\nP_max = 10\nlog = \"ln\"\nunit = \"mm/min\"\n"
                             "A = [10, 2, 0]\nb = [5, 3, 0]\nn = [0.6, 0.05, 0]\n";
    const std::string upper = "[[banded]]\nP_min = 10\nP_max = 100\nlog = \"ln\"\nunit = \"mm/min\"\n"
                              "A = [10, 2, 0]\nb = [5, 3, 0]\nn = [0.6, 0.05, 0]\n";
    const auto with = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    struct Case {
        std::string body;
        std::vector<std::string> extra;  // before P T r
        std::string P;
        std::string message;  // after "--formula FILE: "
    };
    const Case cases[] = {
        {"[overall\n", {}, "2", ":7:9: not a TOML file: "},
        {"[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\n", {}, "2", ": [single] 1, n: missing"},
        {"[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = \"x\"\nn = 0.926\n", {}, "2",
         ": [single] 1, b: 'x' is no number"},
        {"[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\nk = 1\n", {}, "2",
         ": [overall] k: is no key of this table"},
        {with(band, "P_max = 10", "P_max = 0.5"), {}, "2", ": [banded] 1, P_max: P_min is above P_max"},
        {with(band, "\"ln\"", "\"log\""), {}, "2", ": [banded] 1, log: 'log' is neither \"ln\" nor \"lg\""},
        {with(band, "b = [5, 3, 0]", "b = [5, 3, 2]"), {}, "2",
         ": [banded] 1, b: P − p3 is not above 0 at P = 1 (p3 = 2)"},
        {band + with(upper, "P_min = 10", "P_min = 8"), {}, "2",
         ": [banded] 2, P_min: the bands 1—10 and 8—100 overlap"},
        {band + with(upper, "P_min = 10", "P_min = 20"), {}, "2",
         ": [banded] 2, P_min: the bands 1—10 and 20—100 leave a gap"},
        {band, {}, "20",
         ": P = 20 is held by no [[banded]] band (there is no interpolation between them); the file covers banded: "
         "1 <= P <= 10"},
        {"[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n" + band, {}, "2",
         ": the file holds several forms (overall, banded): choose one with --form"},
        {band, {"--form", "single"}, "2", ": no [single] form: the file holds banded"},
        {band, {"--table", "t.csv", "--table-periods", "2,50"}, "2", ": P = 50 is held by no [[banded]] band"},
        // An A1 in mm/min written as L/(s·ha) would give a storm 167 times too small.
        {"[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 52.561\nb = 10\nn = 0.7\n", {}, "2",
         ": [single] 1, A: 52.561 in L/(s·ha) is below 100, the size of an A1 in mm/min (A = 167·A1): write unit = "
         "\"mm/min\" for an A1, or A in L/(s·ha)"},
        {with(band, "\"mm/min\"", "\"L/(s·ha)\""), {}, "2",
         ": [banded] 1, A: 10 (p1 + p2·log(P − p3)) at P = 1 in L/(s·ha) is below 100"},
        {"[overall]\nunit = \"L/(s·ha)\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n", {}, "2",
         ": [overall] A: 17.969 in L/(s·ha) is below 100"},
        // t + b must stay above 0 from t = 0 on.
        {"[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 3000\nb = -2\nn = 0.7\n", {}, "2",
         ": [single] 1, b: -2 makes t + b ≤ 0 for t ≤ 2 min: b must be above 0"},
        {"[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 0\nc = 1.24\nn = 0.785\n", {}, "2",
         ": [overall] b: 0 makes t + b = 0 at t = 0: b must be above 0"},
        {with(band, "b = [5, 3, 0]", "b = [-29.351, 0, 0]"), {}, "2",
         ": [banded] 1, b: -29.351 (p1 + p2·log(P − p3)) at P = 1 makes t + b ≤ 0 for t ≤ 29.351 min: b must be "
         "above 0"},
        {with(band, "b = [5, 3, 0]", "b = [5, -3, 0]"), {}, "2",
         ": [banded] 1, b: -1.90775527898214 (p1 + p2·log(P − p3)) at P = 10 makes t + b ≤ 0"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Renew();
        const std::string file = WriteFormula(Numbered("f", i++, ".toml"), c.body);
        std::vector<std::string> args{"--dir", dir.string(), "--csv", Path("s.csv"), "--formula", file};
        for (const std::string& e : c.extra)
            args.push_back(e == "t.csv" ? Path(e) : e);
        args.insert(args.end(), {c.P, "60", "0.4"});
        EXPECT_EQ(Run(args), 2);
        const std::string expected = "chicago-storm-cli: --formula " + file + c.message;
        EXPECT_EQ(err_.substr(0, expected.size()), expected);
        EXPECT_EQ(Entries(), std::vector<std::string>{fs::path(file).filename().string()});
        EXPECT_EQ(out_, "");
    }
    Renew();
    EXPECT_EQ(Run({"--dir", dir.string(), "--formula", Path("missing.toml"), "2", "60", "0.4"}), 2);
    EXPECT_EQ(err_, "chicago-storm-cli: --formula " + Path("missing.toml") +
                        ": File not found\nTry 'chicago-storm-cli --help' for more information.\n");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FormulaCli, OptionsThatGoTogether)
{
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--form", "single", "1000", "10", "1", "0.5", "2", "60", "0.4"}, "--form goes with --formula FILE"},
        {{"--formula", "f.toml", "--form", "total", "2", "60", "0.4"},
         "--form takes overall, single or banded, not 'total'"},
        {{"--formula", "f.toml", "1000", "10", "1", "0.5", "2", "60", "0.4"},
         "expected 3 parameters (P T r, with --formula in place of A b c n), got 7"},
        {{"--formula", "f.toml", "--return-periods", "2,5", "2", "60", "0.4"},
         "expected 2 parameters (T r, with --formula in place of A b c n), got 3"},
        {{"--table-periods", "2,5", "1000", "10", "1", "0.5", "2", "60", "0.4"},
         "--table-periods goes with --table FILE.csv"},
        // The table is the reports': nothing shapes it.
        {{"--table", "t.csv", "--step", "5", "1000", "10", "1", "0.5", "2", "60", "0.4"},
         "--step, --scale and --start shape the exports: add --csv, --swmm, --plot, --idf-table or --report"},
        {{"--table", "t.csv", "--table-periods", "2,x", "1000", "10", "1", "0.5", "2", "60", "0.4"},
         "--table-periods: 'x' is no return period"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_EQ(err_, std::string("chicago-storm-cli: ") + c.problem +
                            "\nTry 'chicago-storm-cli --help' for more information.\n");
    }
}

// A file named in Chinese, in a folder named in Chinese: the path is read
// as UTF-8 on every system (on Windows through its wide-character calls).
TEST_F(FormulaCli, AFileNamedInChineseIsRead)
{
    const fs::path folder = dir / fs::u8path("公式");
    fs::create_directories(folder);
    const fs::path file = folder / fs::u8path("深圳市西部.toml");
    std::ofstream(file, std::ios::binary) << kSource
                                          << "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n";
    const std::u8string name = file.u8string();
    ASSERT_EQ(Run({"--dir", dir.string(), "--formula", std::string(name.begin(), name.end()), "2", "180", "0.4"}), 0)
        << err_;
    EXPECT_EQ(out_, "重现期2年，降雨历时180分钟，累计雨量为80.1082毫米.\n");
}

// The report's depth table from Shenzhen's 2024 west-zone row for P = 2.
TEST_F(FormulaCli, ShenzhenDepthsFromASingleReturnPeriodFile)
{
    const std::string file = WriteFormula("sz.toml", "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\n"
                                                     "b = 30.983\nn = 0.926\n");
    ASSERT_EQ(Run({"--dir", dir.string(), "--idf-table", Path("idf.csv"), "--formula", file, "2", "180", "0.4"}), 0)
        << err_;
    std::map<std::string, double> depth;
    for (const std::string& line : CrLfLines(ReadAll(dir / "idf.csv")))
        depth[Split(line, ',')[0]] = line.rfind("duration", 0) == 0 ? 0 : ReadNumber(Split(line, ',')[1]);
    EXPECT_EQ(std::round(depth["5"] * 1000), 11426);
    EXPECT_EQ(std::round(depth["180"] * 1000), 79961);
}

// The reports' rule, written out plainly in long double: the closed form of
// the intensity, minutes 1..T, the peak at r·T.
double PlainIntensity(long double A, long double b, long double c, long double n, long double P, long double T,
                      long double r, int k)
{
    const long double a = A * (1 + c * std::log10(P)) / 167;
    const long double peak = r * T;
    const long double tau = k <= peak ? (peak - k) / r : (k - peak) / (1 - r);
    return static_cast<double>(a * ((1 - n) * tau + b) / std::pow(tau + b, 1 + n));
}

TEST_F(FormulaCli, TheTableFollowsTheReportsRuleForEveryPeriod)
{
    // Typed A b c n: the periods differ through 1 + c lg P.
    ASSERT_EQ(Run({"--dir", dir.string(), "--table", Path("t.csv"), "--table-periods", "1,2,5,10,100", "3000.823",
                   "18.415", "1.24", "0.785", "5", "180", "0.43"}),
              0)
        << err_;
    const std::vector<std::string> lines = CrLfLines(ReadAll(dir / "t.csv"));
    ASSERT_EQ(lines.size(), 182u);
    EXPECT_EQ(lines[0], "minute,P1,P2,P5,P10,P100");
    const double periods[] = {1, 2, 5, 10, 100};
    std::vector<long> sums(5, 0);
    for (int k = 1; k <= 180; ++k) {
        const std::vector<std::string> cells = Split(lines[k], ',');
        ASSERT_EQ(cells.size(), 6u);
        EXPECT_EQ(cells[0], std::to_string(k));
        for (int p = 0; p < 5; ++p) {
            ASSERT_EQ(cells[p + 1].size() - cells[p + 1].find('.'), 4u) << cells[p + 1];
            const double value = ReadNumber(cells[p + 1]);
            EXPECT_NEAR(value, PlainIntensity(3000.823, 18.415, 1.24, 0.785, periods[p], 180, 0.43, k),
                        0.0005 + 1e-12)
                << "P" << periods[p] << " minute " << k;
            sums[p] += std::lround(value * 1000);
        }
    }
    // The total is the sum of the printed values, not D(T).
    const std::vector<std::string> total = Split(lines[181], ',');
    ASSERT_EQ(total[0], "total");
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(std::lround(ReadNumber(total[p + 1]) * 1000), sums[p]) << total[p + 1];
    EXPECT_EQ(total[3], "94.859");  // where D(180) = 94.903 and raindata.txt sums to 95.153

    // From a formula file every period is resolved in its own row.
    const std::string file = WriteFormula("sz.toml",
                                          "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n"
                                          "[[single]]\nP = 5\nunit = \"mm/min\"\nA = 66\nb = 31\nn = 0.9\n");
    ASSERT_EQ(Run({"--dir", dir.string(), "--table", Path("sz.csv"), "--table-periods", "5,2", "--formula", file, "2",
                   "60", "0.5"}),
              0)
        << err_;
    const std::vector<std::string> sz = CrLfLines(ReadAll(dir / "sz.csv"));
    ASSERT_EQ(sz.size(), 62u);
    EXPECT_EQ(sz[0], "minute,P5,P2");
    for (int k = 1; k <= 60; ++k) {
        const std::vector<std::string> cells = Split(sz[k], ',');
        EXPECT_NEAR(ReadNumber(cells[1]), PlainIntensity(167.0L * 66, 31, 0, 0.9, 5, 60, 0.5, k), 0.0005 + 1e-12);
        EXPECT_NEAR(ReadNumber(cells[2]), PlainIntensity(10533.525, 30.983, 0, 0.926, 2, 60, 0.5, k),
                    0.0005 + 1e-12);
    }
}

// The table's rule and raindata.txt's are different on purpose: the one
// the reports print, the other the program's own since its first version.
// For Suzhou's 60-minute storm of P = 5 with r = 0.533 the peak is minute
// round(31.98) = 32 in raindata.txt and 31.98 in the table.
TEST_F(FormulaCli, TheTableAndRaindataDifferAsTheirRulesSay)
{
    ASSERT_EQ(Run({"--dir", dir.string(), "--table", Path("t.csv"), "3000.823", "18.415", "1.24", "0.785", "5", "60",
                   "0.533"}),
              0)
        << err_;
    const std::vector<std::string> rain = CrLfLines(ReadAll(dir / "raindata.txt"));
    const std::vector<std::string> table = CrLfLines(ReadAll(dir / "t.csv"));
    ASSERT_EQ(rain.size(), 61u);   // minutes 0..60
    ASSERT_EQ(table.size(), 62u);  // header, minutes 1..60, total
    int changed = 0;
    long largest = 0;
    for (int k = 1; k <= 60; ++k) {
        // raindata.txt's minute k to 3 decimals against the table's minute k
        const long ours = std::lround(ReadNumber(rain[k]) * 10000);
        const long theirs = std::lround(ReadNumber(Split(table[k], ',')[1]) * 1000);
        const long diff = std::labs((ours + (ours >= 0 ? 5 : -5)) / 10 - theirs);
        changed += diff != 0;
        largest = std::max(largest, diff);
    }
    EXPECT_EQ(changed, 43);
    EXPECT_EQ(largest, 13);  // 0.013 mm/min
}

}  // namespace
}  // namespace chicago
