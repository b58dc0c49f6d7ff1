// Reading a rain record: its columns, units, gaps and missing values, the
// packed forms, and every fault of a record a usage error naming its line.
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "fit/packed_input.h"
#include "fit/records.h"
#include "platform/usage_error.h"

namespace chicago::fit {
namespace {

namespace fs = std::filesystem;

const std::string kGoerlitz = CHICAGO_GOERLITZ_RECORD;

std::int64_t At(int y, int mo, int d, int h, int mi) { return MinutesOfDate(y, mo, d) + h * 60 + mi; }

TEST(RecordTime, ReadsTheFormsARecordWritesAndRefusesTheRest)
{
    const std::int64_t t = At(2020, 2, 29, 23, 55);
    for (const char* text : {"2020-02-29 23:55", "2020-02-29T23:55", "2020-02-29 23:55:00", "2020-02-29T23:55:00Z",
                             "2020/02/29 23:55", "2020-2-29 23:55"})
        EXPECT_EQ(ParseRecordTime(text, text + std::strlen(text)), t) << text;
    for (const char* text : {"2019-02-29 23:55", "2020-02-29 24:00", "2020-02-29 23:60", "2020-02-29", "2020-13-01 00:00",
                             "2020-02-29 23:55:30", "2020-02/29 23:55", "x2020-02-29 23:55", "2020-02-29 23:55 ", ""})
        EXPECT_EQ(ParseRecordTime(text, text + std::strlen(text)), -1) << text;
    EXPECT_EQ(TimeText(t), "2020-02-29 23:55");
    EXPECT_EQ(CivilDate(At(1969, 12, 31, 23, 59)).year, 1969);
}

TEST(Record, FindsTheStepAndCountsGapsEmptiesAndNaAsMissing)
{
    const TRecord r = ParseRecord("time,depth_mm\n"
                                  "2001-06-30 23:58,0.1\n"
                                  "2001-06-30 23:59,\n"
                                  "2001-07-01 00:00,NA\n"
                                  "2001-07-01 00:03,1.5\n"  // 00:01 and 00:02 are a gap
                                  "2001-07-01 00:04,0\n",
                                  "r.csv", {});
    EXPECT_EQ(r.step, 1);
    EXPECT_EQ(r.start, At(2001, 6, 30, 23, 58));
    ASSERT_EQ(r.depth.size(), 7u);
    EXPECT_EQ(r.missing, 4u);
    EXPECT_EQ(r.lines, 5u);
    EXPECT_EQ(r.depth[0], 0.1);
    for (const int i : {1, 2, 3, 4})
        EXPECT_TRUE(std::isnan(r.depth[static_cast<std::size_t>(i)])) << i;
    EXPECT_EQ(r.depth[5], 1.5);
    EXPECT_EQ(r.depth[6], 0);
}

// Depths follow the programs' one rule for a number, as a table's cells do.
TEST(Record, ReadsItsDepthsByTheOneNumberRule)
{
    const TRecord r = ParseRecord("time,depth_mm\n2001-01-01 00:00,1e\n2001-01-01 00:05,+0.5\n"
                                  "2001-01-01 00:10,-0\n2001-01-01 00:15,2.5E-1\n",
                                  "r.csv", {});
    EXPECT_EQ(r.depth, (std::vector<double>{1, 0.5, 0, 0.25}));
    EXPECT_FALSE(std::signbit(r.depth[2]));
}

TEST(Record, ChoosesItsColumnsByNameOrTakesTheFirstTwo)
{
    struct TCase {
        const char* text;
        TRecordColumns columns;
        double second;  // the depth of the second row, mm
    };
    const TCase cases[] = {
        {"station,depth_mm,time\nA,0.5,2001-01-01 00:00\nA,0.75,2001-01-01 00:05\n", {}, 0.75},
        {"when,rain\n2001-01-01 00:00,0.5\n2001-01-01 00:05,0.75\n", {}, 0.75},
        {"2001-01-01 00:00,0.5\n2001-01-01 00:05,0.75\n", {}, 0.75},  // no header
        {"t,a,b\n2001-01-01 00:00,9,0.5\n2001-01-01 00:05,9,0.75\n", {"t", "b", TRecordUnit::Depth}, 0.75},
        {"time,i\n2001-01-01 00:00,6\n2001-01-01 00:05,12\n", {"", "i", TRecordUnit::PerHour}, 1.0},
        {"time,i\n2001-01-01 00:00,0.1\n2001-01-01 00:10,0.2\n", {"", "i", TRecordUnit::PerMinute}, 2.0},
    };
    for (const TCase& c : cases) {
        const TRecord r = ParseRecord(c.text, "r.csv", c.columns);
        ASSERT_EQ(r.depth.size(), 2u) << c.text;
        EXPECT_DOUBLE_EQ(r.depth[1], c.second) << c.text;
    }
    EXPECT_DOUBLE_EQ(ParseRecord(cases[4].text, "r.csv", cases[4].columns).depth[0], 0.5);
}

TEST(Record, EveryFaultIsAUsageErrorNamingTheFileAndLine)
{
    struct TCase {
        const char* text;
        const char* message;
        TRecordColumns columns = {};
    };
    const std::string head = "time,depth_mm\n2001-01-01 00:00,0\n2001-01-01 00:05,0\n";
    const TCase cases[] = {
        {"2001-01-01 00:05,0.2\n", "r.csv, line 4: the time '2001-01-01 00:05' repeats the line before"},
        {"2001-01-01 00:00,0.2\n", "r.csv, line 4: the time '2001-01-01 00:00' goes back from 2001-01-01 00:05"},
        {"2001-01-01 00:10,-0.2\n", "r.csv, line 4: the depth '-0.2' is negative"},
        {"2001-01-01 00:10,abc\n", "r.csv, line 4: the depth 'abc' is not a number"},
        {"2001-01-01 00:10,1.2.3\n", "r.csv, line 4: the depth '1.2.3' is not a number"},
        {"2001-01-01 00:10,inf\n", "r.csv, line 4: the depth 'inf' is not a number"},
        {"2001-01-01 00:13,0\n", "r.csv, line 4: the step changes from 5 min to 8 min at '2001-01-01 00:13'"},
        {"2001-01-01 00:10,0\n2001-01-01 00:12,0\n", "r.csv, line 5: the step changes from 5 min to 2 min"},
        {"01/01/2001 00:10,0\n", "r.csv, line 4: '01/01/2001 00:10' is not a time (YYYY-MM-DD HH:MM)"},
        {"2001-01-01 00:10\n", "r.csv, line 4: the line has 1 fields"},
        {"2301-01-01 00:10,0\n", "r.csv, line 4: the time '2301-01-01 00:10' is more than 200 years after"},
    };
    for (const TCase& c : cases) {
        try {
            ParseRecord(head + c.text, "r.csv", c.columns);
            ADD_FAILURE() << "no usage error for " << c.text;
        } catch (const TUsageError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    const TCase whole[] = {
        {"", "r.csv holds no rows of data"},
        {"time,depth_mm\n", "r.csv holds no rows of data"},
        {"time,depth_mm\n2001-01-01 00:00,0\n", "r.csv holds one row: the step is found from two or more"},
        {"time,depth_mm\n2001-01-01 00:00,0\n2001-01-03 00:00,0\n", "r.csv, line 3: the first two times are 2880 min"},
        {"time,depth_mm\n", "r.csv, line 1: the header has no column 'rain' (--depth-column)", {"", "rain"}},
        {"rain\n2001-01-01 00:00\n", "r.csv, line 1: the header names one column"},
    };
    for (const TCase& c : whole) {
        try {
            ParseRecord(c.text, "r.csv", c.columns);
            ADD_FAILURE() << "no usage error for " << c.text;
        } catch (const TUsageError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

class PackedRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process's own folder: two suites run at once (two build
        // trees, say) must not pack and remove each other's files.
        folder_ = fs::temp_directory_path() /
                  ("chicago-records-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(std::random_device{}()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Message(const std::string& path)
    {
        try {
            ReadRecord(path, "'" + fs::path(path).filename().string() + "'", {});
        } catch (const TUsageError& e) {
            return e.what();
        }
        return "no usage error";
    }

    fs::path folder_;
};

// A three-row record packed by gzip -9 -n and by xz -9, byte for byte.
const char kTinyText[] = "time,depth_mm\n2001-01-01 00:00,1.5\n2001-01-01 00:05,\n2001-01-01 00:15,0.25\n";
const char kTinyGzip[] =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x2b\xc9\xcc\x4d\xd5\x49\x49\x2d\x28\xc9"
    "\x88\xcf\xcd\xe5\x32\x32\x30\x30\xd4\x05\x23\x05\x03\x03\x2b\x03\x03\x1d\x43\x3d"
    "\x53\x74\x41\x53\x1d\x34\x11\x43\x53\x1d\x03\x3d\x23\x53\x2e\x00\x27\x14\xa2\xc9"
    "\x4b\x00\x00\x00";
const char kTinyXz[] =
    "\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46\x02\x00\x21\x01\x1c\x00\x00\x00"
    "\x10\xcf\x58\xcc\xe0\x00\x4a\x00\x2e\x5d\x00\x3a\x1a\x49\xfa\xe0\x9d\x7e\x3b\xcf"
    "\x9c\x4b\x0a\x62\xb7\xc8\x45\xb9\x45\x02\x1b\x14\x76\x75\x23\x07\x24\xad\x7e\x11"
    "\xc4\x01\x8e\xc0\xf5\x54\xf2\xf4\xe1\x53\x55\x94\x8e\x22\x2d\xbd\x00\x00\x00\x00"
    "\x1c\x1b\x0c\xb8\xdd\x51\x62\x73\x00\x01\x4a\x4b\xbc\x8a\x1e\xcb\x1f\xb6\xf3\x7d"
    "\x01\x00\x00\x00\x00\x04\x59\x5a";

// What a packed record reads as: the same intervals as its text, or, where
// the build has no unpacker for it, the usage error that says so.
TEST_F(PackedRecord, PackedBytesReadAsTheirTextOrAreRefusedByName)
{
    const TRecord text = ParseRecord(kTinyText, "r.csv", {});
    ASSERT_EQ(text.depth.size(), 4u);
    struct TPacked {
        const char* name;
        std::string bytes;
        bool readable;
        const char* refusal;
    };
    const TPacked packed[] = {
        {"r.csv.gz", std::string(kTinyGzip, sizeof kTinyGzip - 1), HasGzip(),
         "'r.csv.gz': this build reads no .gz records; unpack it first (gzip -d)"},
        {"r.csv.xz", std::string(kTinyXz, sizeof kTinyXz - 1), HasXz(),
         "'r.csv.xz': this build reads no .xz records; unpack it first (xz -d), or pack it with gzip"},
    };
    for (const TPacked& p : packed) {
        const std::string path = Write(p.name, p.bytes);
        if (!p.readable) {
            EXPECT_EQ(Message(path), p.refusal);
            continue;
        }
        const TRecord r = ReadRecord(path, p.name, {});
        EXPECT_EQ(r.missing, text.missing) << p.name;
        ASSERT_EQ(r.depth.size(), text.depth.size()) << p.name;
        EXPECT_EQ(r.depth[0], 1.5);
        EXPECT_EQ(r.depth[3], 0.25);
    }
#ifndef _WIN32
    EXPECT_TRUE(HasGzip() && HasXz()) << "the Linux build reads both";
#endif
}

#ifndef _WIN32
// A record of a year of 1-minute rows, long enough for many pieces.
std::string YearOfMinutes()
{
    std::string text = "time,depth_mm\n";
    for (std::int64_t i = 0; i < 366 * 1440; ++i)
        text += TimeText(At(2000, 1, 1, 0, 0) + i) + (i % 7 == 0 ? ",0.1\n" : i % 11 == 0 ? ",\n" : ",0\n");
    return text;
}

TEST_F(PackedRecord, PlainXzAndGzipGiveTheSameRecord)
{
    const std::string text = YearOfMinutes();
    const std::string plain = Write("r.csv", text);
    Write("x.csv", text);
    Write("g.csv", text);
    ASSERT_EQ(std::system(("xz -9 " + (folder_ / "x.csv").string()).c_str()), 0);
    ASSERT_EQ(std::system(("gzip " + (folder_ / "g.csv").string()).c_str()), 0);
    const TRecord a = ReadRecord(plain, "r.csv", {});
    const TRecord memory = ParseRecord(text, "r.csv", {});
    ASSERT_EQ(a.depth.size(), 366u * 1440);
    for (const char* name : {"x.csv.xz", "g.csv.gz"}) {
        const TRecord b = ReadRecord((folder_ / name).string(), name, {});
        EXPECT_EQ(b.start, a.start) << name;
        EXPECT_EQ(b.missing, a.missing) << name;
        ASSERT_EQ(b.depth.size(), a.depth.size()) << name;
        for (std::size_t i = 0; i < a.depth.size(); ++i)
            ASSERT_TRUE(b.depth[i] == a.depth[i] || (std::isnan(b.depth[i]) && std::isnan(a.depth[i]))) << i;
    }
    EXPECT_EQ(memory.missing, a.missing);
}

TEST_F(PackedRecord, DamagedOrCutPackingMissingFilesAndFoldersAreUsageErrors)
{
    const std::string text = YearOfMinutes();
    Write("x.csv", text);
    Write("g.csv", text);
    ASSERT_EQ(std::system(("xz " + (folder_ / "x.csv").string() + " && gzip " + (folder_ / "g.csv").string()).c_str()),
              0);
    const auto cut = [&](const char* name) {
        const fs::path p = folder_ / name;
        fs::resize_file(p, fs::file_size(p) / 2);
        return p.string();
    };
    EXPECT_EQ(Message(cut("x.csv.xz")), "'x.csv.xz': the xz data is cut short");
    EXPECT_EQ(Message(cut("g.csv.gz")), "'g.csv.gz': the gzip data is cut short");
    EXPECT_EQ(Message(Write("n.csv.xz", text)), "'n.csv.xz': the xz data is damaged, or not xz");
    EXPECT_EQ(Message(Write("n.csv.gz", text)), "'n.csv.gz': the gzip data is damaged, or not gzip");
    EXPECT_EQ(Message((folder_ / "none.csv").string()), "'none.csv': no such file");
    fs::create_directories(folder_ / "d.csv");
    EXPECT_EQ(Message((folder_ / "d.csv").string()), "'d.csv' is not a regular file (a folder, device or pipe)");
    EXPECT_EQ(Message("/dev/zero"), "'zero' is not a regular file (a folder, device or pipe)");
}

// A gigabyte of random bytes, written in pieces and removed at once: the
// reader stops at its first fault, holding no more than a line.
TEST_F(PackedRecord, AGigabyteOfGarbageIsAUsageErrorWithoutBeingHeld)
{
    const fs::path path = folder_ / "garbage.csv";
    {
        std::ofstream out(path, std::ios::binary);
        std::mt19937_64 random(20140101);
        std::vector<std::uint64_t> piece(1 << 17);  // 1 MB
        for (int megabyte = 0; megabyte < 1024; ++megabyte) {
            for (std::uint64_t& word : piece)
                word = random();
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size() * 8));
        }
    }
    ASSERT_EQ(fs::file_size(path), std::uintmax_t{1} << 30);
    const std::string message = Message(path.string());
    fs::remove(path);
    EXPECT_EQ(message.rfind("'garbage.csv', line ", 0), 0u) << message;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 200 * 1024) << "KB at the peak";
}

#endif

// The README's figures of the Görlitz record: 3,155,904 rows, 120,999 of
// them empty, 18,720.279 mm in all, 15.938 mm the largest.
TEST(GoerlitzRecord, HoldsTheRowsMissingValuesAndTotalsItsSourceGives)
{
    if (!fs::exists(kGoerlitz))
        GTEST_SKIP() << "the Görlitz record is not at " << kGoerlitz << " (CHICAGO_GOERLITZ_RECORD)";
    if (!HasXz())
        GTEST_SKIP() << "this build reads no .xz records (the Windows build: Debian has no MinGW liblzma)";
    const TRecord r = ReadRecord(kGoerlitz, "goerlitz", {});
    EXPECT_EQ(r.step, 5);
    EXPECT_EQ(r.start, At(1991, 1, 1, 0, 0));
    EXPECT_EQ(r.lines, 3155904u);
    EXPECT_EQ(r.depth.size(), 3155904u);
    EXPECT_EQ(r.missing, 120999u);
    long double total = 0;
    double largest = 0;
    for (const double d : r.depth)
        if (!std::isnan(d)) {
            total += d;
            largest = std::max(largest, d);
        }
    EXPECT_NEAR(static_cast<double>(total), 18720.279, 5e-7);
    EXPECT_EQ(largest, 15.938);
}

}  // namespace
}  // namespace chicago::fit
