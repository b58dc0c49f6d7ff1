// RoundTripNumberTo against the rule it replaced, the standard library's
// to_chars (plain digits in at most 24 characters, else the shortest form),
// over random bit patterns, every magnitude the exports meet, real storms'
// numbers and the edges where the layout or the digits change.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "export/export_numbers.h"
#include "storm/running_depth.h"
#include "storm/series.h"

namespace chicago {
namespace {

std::string Reference(double v)
{
    if (v == 0)
        v = 0;
    char text[kRoundTripMaxLength];
    const std::to_chars_result plain = std::to_chars(text, text + 24, v, std::chars_format::fixed);
    if (plain.ec == std::errc())
        return std::string(text, plain.ptr);
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Compares every value and names the first few that differ.
class Differences {
public:
    // Also that nothing is written past the room the callers give.
    void Check(double v)
    {
        char text[kRoundTripMaxLength + 8];
        std::memset(text, '#', sizeof text);
        const std::string written(text, RoundTripNumberTo(text, v));
        ++checked_;
        const bool inRoom = std::string_view(text + kRoundTripMaxLength, 8) == "########";
        if (written == Reference(v) && inRoom)
            return;
        if (++count_ <= 8) {
            char bits[32];
            std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
            first_ += std::string(bits) + ": " + written + " against " + Reference(v) + (inRoom ? "" : ", past the room") + "\n";
        }
    }
    void CheckAround(double v, int steps)
    {
        double up = v, down = v;
        Check(v);
        for (int k = 0; k < steps; ++k) {
            up = std::nextafter(up, std::numeric_limits<double>::infinity());
            down = std::nextafter(down, -std::numeric_limits<double>::infinity());
            Check(up);
            Check(down);
        }
    }
    void CheckBothSigns(double v)
    {
        Check(v);
        Check(-v);
    }
    ::testing::AssertionResult None() const
    {
        if (count_ == 0)
            return ::testing::AssertionSuccess() << checked_ << " values";
        return ::testing::AssertionFailure() << count_ << " of " << checked_ << " differ, first:\n" << first_;
    }

private:
    long checked_ = 0;
    long count_ = 0;
    std::string first_;
};

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

TEST(RoundTripNumberTo, WritesTheLibrarysTextForRandomBitPatterns)
{
    std::mt19937_64 random(20261221);
    Differences d;
    for (int k = 0; k < 1'000'000; ++k)
        d.Check(FromBits(random()));
    EXPECT_TRUE(d.None());
}

// Every binade from 1e-12 to 1e9, both signs, with random significands and
// the binade's first and last: the intensities, depths and ratios the
// exports write.
TEST(RoundTripNumberTo, WritesTheLibrarysTextAtTheExportsMagnitudes)
{
    std::mt19937_64 random(31);
    Differences d;
    const int lowest = std::ilogb(1e-12) - 1, highest = std::ilogb(1e9) + 1;
    for (int binade = lowest; binade <= highest; ++binade) {
        const std::uint64_t exponent = static_cast<std::uint64_t>(binade + 1023) << 52;
        d.CheckBothSigns(FromBits(exponent));
        d.CheckBothSigns(FromBits(exponent | 1));
        d.CheckBothSigns(FromBits(exponent | ((std::uint64_t{1} << 52) - 1)));
        for (int k = 0; k < 20'000; ++k)
            d.CheckBothSigns(FromBits(exponent | (random() >> 12)));
    }
    EXPECT_TRUE(d.None());
}

// Numbers with few digits, as typed parameters and rounded values are:
// d, d.d, ... at every power of ten the exports meet, and their neighbours.
TEST(RoundTripNumberTo, WritesTheLibrarysTextForShortDecimals)
{
    std::mt19937_64 random(7);
    Differences d;
    for (int power = -14; power <= 10; ++power)
        for (int digits = 1; digits <= 17; ++digits)
            for (int k = 0; k < 200; ++k) {
                const std::uint64_t significand = random() % 100'000'000'000'000'000ULL;
                const std::string text = std::to_string(significand).substr(0, digits) + "e" + std::to_string(power);
                double v = 0;
                std::from_chars(text.data(), text.data() + text.size(), v);
                d.CheckAround(v, 1);
                d.Check(-v);
            }
    EXPECT_TRUE(d.None());
}

// The series, intensities in mm/h and running depths of real storms, from
// a short one to one whose tails fall to the smallest magnitudes.
TEST(RoundTripNumberTo, WritesTheLibrarysTextForStorms)
{
    const TStormTexts storms[] = {
        {"1000", "10", "1", "0.65", "10", "120", "0.4"},
        {"167", "1", "0", "1", "10", "1440", "0.5"},
        {"2001", "8.5", "0.811", "0.711", "3", "100000", "0.05"},
        {"5.2", "0.1", "0.5", "1.3", "1", "20000", "0.999"},
    };
    Differences d;
    for (const TStormTexts& texts : storms) {
        const TStormParameters parameters = ReadStormParameters(texts, nullptr, ".");
        const TRainSeries series = BuildChicagoSeries(parameters);
        for (const double v : series) {
            d.Check(v);
            d.Check(v * 60);
        }
        for (const double depth : RunningDepths(series))
            d.Check(depth);
    }
    EXPECT_TRUE(d.None());
}

TEST(RoundTripNumberTo, WritesTheLibrarysTextAtTheEdges)
{
    Differences d;
    // Powers of ten and their neighbours, where the digit count and the
    // plain layout change; 1e22 and 1e23 are where plain whole numbers
    // are written exactly rather than as their shortest digits.
    for (int power = -330; power <= 310; ++power)
        d.CheckAround(std::pow(10.0, power), 3);
    for (const char* text : {"1e-22", "1e-23", "1e22", "1e23", "1e24", "1e-5", "1e-4", "1e15", "1e16", "1e17"}) {
        double v = 0;
        std::from_chars(text, text + std::strlen(text), v);
        d.CheckAround(v, 3);
        d.Check(-v);
    }
    // Plain text of exactly 24 and 25 characters: 0. and 22 or 23 places,
    // one less with a sign, with one digit and with all seventeen.
    for (const char* text : {"1e-22", "9e-22", "1.5e-21", "1.2345678901234567e-6", "1.2345678901234567e-7",
                             "9.999999999999999e-7", "1e-21", "1.7e-22", "9.87654321e-15", "9.87654321e-14"}) {
        double v = 0;
        std::from_chars(text, text + std::strlen(text), v);
        d.CheckAround(v, 2);
        d.CheckBothSigns(v);
    }
    // Whole numbers near 2^53, where every whole number stops being
    // exact, and near the other powers of two from 2^49 to 2^80.
    for (int power = 49; power <= 80; ++power)
        d.CheckAround(std::ldexp(1.0, power), 70);
    for (std::int64_t k = -1000; k <= 1000; ++k)
        d.CheckBothSigns(static_cast<double>((std::int64_t{1} << 53) + 2 * k));
    // Zero of both signs, subnormals, the smallest normal, the largest
    // double, infinities and NaN.
    d.CheckBothSigns(0.0);
    d.CheckAround(FromBits(1), 100);
    d.CheckAround(FromBits((std::uint64_t{1} << 52) - 1), 100);
    d.CheckAround(std::numeric_limits<double>::min(), 100);
    d.CheckAround(std::numeric_limits<double>::max(), 100);
    d.CheckBothSigns(std::numeric_limits<double>::infinity());
    d.CheckBothSigns(std::numeric_limits<double>::quiet_NaN());
    std::mt19937_64 random(53);
    for (int k = 0; k < 100'000; ++k)
        d.CheckBothSigns(FromBits(random() >> 12));
    EXPECT_TRUE(d.None());
}

}  // namespace
}  // namespace chicago
