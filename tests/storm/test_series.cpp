#include "storm/series.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#ifndef _WIN32
#include <sched.h>
#endif
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/threads.h"

namespace chicago {
namespace {

TStormParameters Read(const char* A, const char* b, const char* c, const char* n, const char* P, const char* T,
                      const char* r)
{
    return ReadStormParameters(TStormTexts{A, b, c, n, P, T, r}, nullptr, ".");
}

// The value in units of the fourth decimal, as the data file shows it.
long long FourDecimals(double v) { return std::llround(v * 10000); }

void ExpectFourDecimals(const TRainSeries& series, const std::vector<double>& expected)
{
    ASSERT_EQ(series.size(), expected.size());
    for (std::size_t k = 0; k < series.size(); ++k)
        EXPECT_EQ(FourDecimals(series[k]), FourDecimals(expected[k])) << "minute " << k << ": " << series[k];
}

TEST(StormSeries, WorkedExamples)
{
    ExpectFourDecimals(BuildChicagoSeries(Read("167", "1", "0", "1", "10", "4", "0.5")),
                       {0.0400, 0.1111, 1.0000, 0.1111, 0.0400});
    ExpectFourDecimals(BuildChicagoSeries(Read("1000", "10", "1", "0.5", "10", "10", "0.4")),
                       {2.0084, 2.2494, 2.5768, 3.0486, 3.7872, 3.2558, 2.8698, 2.5768, 2.3468, 2.1613, 2.0084});
    ExpectFourDecimals(BuildChicagoSeries(Read("1000", "10", "1", "0.5", "10", "10", "0")),
                       {3.7872, 3.4468, 3.1691, 2.9383, 2.7435, 2.5768, 2.4326, 2.3066, 2.1955, 2.0968, 2.0084});
}

TEST(StormSeries, FirstExampleIsExact)
{
    const TRainSeries s = BuildChicagoSeries(Read("167", "1", "0", "1", "10", "4", "0.5"));
    EXPECT_EQ(s[2], 1.0);
    EXPECT_EQ(s[0], s[4]);
    EXPECT_EQ(s[0], 0.04);
    EXPECT_EQ(s[1], 1.0 / 9);
}

TEST(StormSeries, MirrorsAtRZeroAndOne)
{
    const TRainSeries zero = BuildChicagoSeries(Read("1000", "10", "1", "0.5", "10", "10", "0"));
    TRainSeries one = BuildChicagoSeries(Read("1000", "10", "1", "0.5", "10", "10", "1"));
    std::reverse(one.begin(), one.end());
    ASSERT_EQ(zero.size(), one.size());
    for (std::size_t k = 0; k < zero.size(); ++k)
        EXPECT_EQ(std::bit_cast<unsigned long long>(zero[k]), std::bit_cast<unsigned long long>(one[k])) << k;
}

TEST(StormSeries, TinyRatioTakesTheTwoPartPathAndMatchesRZero)
{
    const TStormParameters tiny = Read("1000", "10", "1", "0.5", "10", "10", "1e-9");
    EXPECT_EQ(tiny.PeakIndex, 0);
    const TRainSeries a = BuildChicagoSeries(tiny);
    const TRainSeries b = BuildChicagoSeries(Read("1000", "10", "1", "0.5", "10", "10", "0"));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_EQ(FourDecimals(a[k]), FourDecimals(b[k])) << k;
}

TEST(StormSeries, ShapesOfSpecialInputs)
{
    // One minute: a / b^n.
    ExpectFourDecimals(BuildChicagoSeries(Read("1000", "10", "1", "0.5", "10", "0", "0.4")), {3.7872});
    // n = 0: every minute equals a.
    for (const double v : BuildChicagoSeries(Read("334", "3", "0", "0", "1", "6", "0.5")))
        EXPECT_EQ(v, 2.0);
    // n = 2: negative intensities stay.
    ExpectFourDecimals(BuildChicagoSeries(Read("167", "1", "0", "2", "10", "4", "0.5")),
                       {-0.0240, -0.0370, 1.0000, -0.0370, -0.0240});
}

TEST(StormSeries, LengthLimits)
{
    EXPECT_TRUE(BuildChicagoSeries(Read("167", "1", "0", "1", "10", "-1", "0.5")).empty());
    EXPECT_TRUE(BuildChicagoSeries(Read("167", "1", "0", "1", "10", "-1", "0")).empty());
    EXPECT_TRUE(BuildChicagoSeries(Read("167", "0", "0", "1", "10", "-1", "1")).empty());  // nothing computed
    EXPECT_THROW(BuildChicagoSeries(Read("167", "1", "0", "1", "10", "-2", "0.5")), ERangeError);
    // 2^28 elements are 2^31 bytes, one more than a series may take.
    EXPECT_THROW(BuildChicagoSeries(Read("167", "1", "0", "1", "10", "268435455", "0.5")), ERangeError);
}

TEST(StormSeries, ArithmeticFaults)
{
    enum Kind { ZeroDivide, Invalid, Overflow };
    struct Case {
        const char* what;
        TStormParameters params;
        Kind kind;
    };
    const Case cases[] = {
        // base exactly 0 at t = 1, power 0, then q divides by s*b + t = 0
        {"b=-2 n=0.7", Read("167", "-2", "0", "0.7", "10", "4", "0.5"), ZeroDivide},
        {"b=-2 n=0: 0/0 in q", Read("167", "-2", "0", "0", "10", "4", "0.5"), Invalid},
        {"b=-2 n=-0.5: the power's fault first", Read("167", "-2", "0", "-0.5", "10", "4", "0.5"), ZeroDivide},
        {"b=0 n>=0: 0/0 at the peak", Read("167", "0", "0", "1", "10", "4", "0.5"), Invalid},
        {"b=0 n<0 integral", Read("167", "0", "0", "-1", "10", "4", "0.5"), ZeroDivide},
        {"b=0 n<0 non-integral", Read("167", "0", "0", "-0.5", "10", "4", "0.5"), ZeroDivide},
        {"negative base, non-integral n", Read("167", "-10", "0", "0.5", "10", "4", "0.5"), Invalid},
        {"power beyond extended, integral n", Read("167", "1e300", "0", "20", "10", "4", "0.5"), Overflow},
        {"power beyond extended, non-integral n", Read("167", "1e300", "0", "20.5", "10", "4", "0.5"), Overflow},
        // the same far into the series, at minute 300 of 1000
        {"zero divisor late in the series", Read("167", "-400", "0", "1", "10", "1000", "0.5"), ZeroDivide},
        {"0/0 late in the series", Read("167", "-400", "0", "0", "10", "1000", "0.5"), Invalid},
        {"value beyond a double", Read("167", "1e-320", "0", "1", "10", "4", "0.5"), Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            BuildChicagoSeries(c.params);
            ADD_FAILURE() << "no fault";
        } catch (const EZeroDivide&) {
            EXPECT_EQ(c.kind, ZeroDivide);
        } catch (const EInvalidOp&) {
            EXPECT_EQ(c.kind, Invalid);
        } catch (const EOverflow&) {
            EXPECT_EQ(c.kind, Overflow);
        }
    }
}

TEST(StormSeries, ExtendedPowerRules)
{
    struct Case {
        long double x, y, expected;
    };
    const Case cases[] = {
        {0, 0, 1}, {-2, 0, 1}, {0, 2, 0}, {0, 0.5L, 0}, {2, 10, 1024}, {-2, 3, -8}, {2, -2, 0.25L}, {4, 0.5L, 2},
        {-3, 2, 9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(static_cast<double>(ExtendedPower(c.x, c.y)), static_cast<double>(c.expected), 1e-15)
            << c.x << "^" << c.y;
    }
    EXPECT_THROW(ExtendedPower(1.5L, 2147483647.0L), EOverflow);  // repeated squaring overflows
    EXPECT_THROW(ExtendedPower(0, -1), EZeroDivide);
    EXPECT_THROW(ExtendedPower(0, -0.5L), EZeroDivide);
    EXPECT_THROW(ExtendedPower(-8, 1.0L / 3), EInvalidOp);
    EXPECT_THROW(ExtendedPower(-8, 2147483648.0L), EInvalidOp);  // beyond the integral rule: logarithm
    EXPECT_EQ(ExtendedPower(0.5L, 2147483648.0L), 0);            // underflow is no fault
}

}  // namespace
}  // namespace chicago

namespace chicago {
namespace {

// The series takes its values in blocks without a test after each step;
// every value must still be the one the checked steps give.
TEST(StormSeries, EqualsTheCheckedStepsBitForBit)
{
    const TStormParameters cases[] = {
        Read("1000", "10", "1", "0.65", "10", "1000", "0.4"),    // general power
        Read("2001", "8.5", "0.8", "2", "5", "300", "0.37"),     // integral power
        Read("2001", "8.5", "0.8", "-3", "5", "300", "0.5"),     // negative integral power
        Read("2001", "8.5", "0.8", "0", "5", "300", "0.5"),      // power of zero
        Read("1600", "12", "0.9", "0.75", "3", "257", "0"),      // one side only
        Read("1600", "12", "0.9", "0.75", "3", "257", "1"),
        Read("1600", "-0.5", "0.9", "1", "3", "20", "0.5"),      // a base that passes zero
    };
    for (const TStormParameters& p : cases) {
        SCOPED_TRACE("n=" + std::to_string(p.n) + " r=" + std::to_string(p.r));
        const TRainSeries series = BuildChicagoSeries(p);
        for (std::int32_t k = 0; k <= p.DurationMinutes; ++k) {
            const bool before = p.r != 0 && k <= p.PeakIndex;
            const long double t = before ? p.PeakIndex - k : (p.r != 0 ? k - p.PeakIndex : k);
            const long double s = before ? static_cast<long double>(p.r) : 1 - static_cast<long double>(p.r);
            ASSERT_EQ(std::bit_cast<unsigned long long>(series[k]),
                      std::bit_cast<unsigned long long>(ChicagoIntensity(t, s, p)))
                << "minute " << k;
        }
    }
}

}  // namespace
}  // namespace chicago

namespace chicago {
namespace {

std::vector<unsigned long long> Bits(const TRainSeries& series)
{
    std::vector<unsigned long long> bits;
    for (const double v : series)
        bits.push_back(std::bit_cast<unsigned long long>(v));
    return bits;
}

// A long storm is split among threads; every split gives the values of the
// calling thread alone, chunk edges before, at and after the peak included.
TEST(StormSeriesThreads, EverySplitEqualsOneThreadBitForBit)
{
    const TStormParameters cases[] = {
        Read("1000", "10", "1", "0.65", "10", "100000", "0.4"),  // general power; the default split
        Read("2001", "8.5", "0.8", "2", "5", "70001", "0.37"),   // integral power
        Read("1600", "12", "0.9", "0.75", "3", "257", "0"),      // one side only
        Read("1600", "12", "0.9", "0.75", "3", "257", "1"),
        Read("1600", "-0.5", "0.9", "1", "3", "20", "0.5"),      // a base that passes zero
        Read("1000", "10", "1", "0.5", "10", "2", "0.5"),        // fewer minutes than threads
        Read("1000", "10", "1", "0.5", "10", "0", "0.5"),
        Read("1000", "10", "1", "0.5", "10", "-1", "0.5"),       // empty
    };
    for (const TStormParameters& p : cases) {
        SCOPED_TRACE("T=" + std::to_string(p.DurationMinutes) + " r=" + std::to_string(p.r));
        const std::vector<unsigned long long> alone = Bits(BuildChicagoSeries(p, 1));
        ASSERT_EQ(alone.size(), static_cast<std::size_t>(p.DurationMinutes + 1));
        EXPECT_EQ(Bits(BuildChicagoSeries(p)), alone);
        for (const unsigned threads : {0u, 2u, 3u, 4u, 7u, 64u})
            EXPECT_EQ(Bits(BuildChicagoSeries(p, threads)), alone) << threads << " threads";
    }
}

// The workers compute with the calling thread's floating-point settings,
// not the ones a new thread starts with (on Windows, 53-bit precision). The
// rounding direction stands in for them here: it is the one setting
// standard C++ can change.
TEST(StormSeriesThreads, WorkersTakeTheCallersFloatingPointSettings)
{
    const TStormParameters p = Read("1000", "10", "1", "0.65", "10", "100000", "0.4");
    const std::vector<unsigned long long> nearest = Bits(BuildChicagoSeries(p, 1));
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const std::vector<unsigned long long> upwardAlone = Bits(BuildChicagoSeries(p, 1));
    const std::vector<unsigned long long> upwardSplit = Bits(BuildChicagoSeries(p, 4));
    std::fesetround(FE_TONEAREST);
    ASSERT_NE(upwardAlone, nearest) << "the setting must show in the values for this test to mean anything";
    EXPECT_EQ(upwardSplit, upwardAlone);
}

// The fault of the earliest minute wins, whichever chunk holds it and
// whatever the later chunks raise, sooner or later.
TEST(StormSeriesThreads, TheEarliestFaultWins)
{
    enum Kind { None, ZeroDivide, Invalid, Overflow, Range };
    const auto kindOf = [](const TStormParameters& p, unsigned threads) {
        try {
            BuildChicagoSeries(p, threads);
            return None;
        } catch (const EZeroDivide&) {
            return ZeroDivide;
        } catch (const EInvalidOp&) {
            return Invalid;
        } catch (const EOverflow&) {
            return Overflow;
        } catch (const ERangeError&) {
            return Range;
        }
    };
    struct Case {
        const char* what;
        TStormParameters params;
        Kind kind;
    };
    const Case cases[] = {
        // q divides by s*b + t = 0 one minute before the peak, in a middle
        // chunk; from the peak on the base is negative (invalid), in the
        // chunk that follows when the split falls on the peak.
        {"zero divisor before the peak, invalid after it", Read("167", "-2", "0", "0.7", "10", "200000", "0.5"),
         ZeroDivide},
        // 0/0 at minute 0, in the first chunk; every chunk after it
        // overflows in its power at once.
        {"invalid at minute 0, overflow everywhere after", Read("167", "0", "0", "2000", "10", "200000", "0"),
         Invalid},
        // the only fault, in the last chunk
        {"a fault in the last minute alone", Read("167", "-4000", "0", "1", "10", "4000", "0"), ZeroDivide},
        {"allocation before any chunk", Read("167", "1", "0", "1", "10", "-2", "0.5"), Range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kindOf(c.params, 1), c.kind);
        for (const unsigned threads : {2u, 3u, 4u, 7u})
            EXPECT_EQ(kindOf(c.params, threads), c.kind) << threads << " threads";
    }
}

#ifndef _WIN32
// A long storm takes as many threads as the process has CPUs, and under one
// CPU (taskset -c 0) none but the caller's.
TEST(StormSeriesThreads, ThreadsAsTheCpuSetAllows)
{
    const TStormParameters p = Read("1000", "10", "1", "0.65", "10", "100000", "0.4");
    const std::vector<unsigned long long> alone = Bits(BuildChicagoSeries(p, 1));
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    const int all = CPU_COUNT(&saved);
    for (const int cpus : {1, 2, all}) {
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
            if (CPU_ISSET(cpu, &saved)) {
                CPU_SET(cpu, &narrow);
                ++taken;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof narrow, &narrow), 0);
        const std::uint64_t before = ThreadsStarted();
        const std::vector<unsigned long long> bits = Bits(BuildChicagoSeries(p));
        const std::uint64_t started = ThreadsStarted() - before;
        sched_setaffinity(0, sizeof saved, &saved);
        EXPECT_EQ(started, static_cast<std::uint64_t>(std::min(cpus, all) - 1)) << cpus << " CPUs";
        EXPECT_EQ(bits, alone) << cpus << " CPUs";
    }
}
#endif

}  // namespace
}  // namespace chicago
