// A made-up rain record for the tests of the command line and the window.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fit/records.h"

namespace chicago::fit::testing {

// Twelve years of 10-minute rows from 2001: each year one Chicago storm of
// 18 rows from 14:00 of day 100 + year, H(t) = s·30t/(t + 10)^0.7 mm in its
// wettest t minutes, its peak at 65 min (the middle of its seventh row), and
// a shower in autumn; a few rows empty or NA.
inline std::string MadeRecord(int years = 12)
{
    std::string csv = "time,depth_mm\n";
    const std::int64_t from = MinutesOfDate(2001, 1, 1), to = MinutesOfDate(2001 + years, 1, 1);
    char depth[32];
    for (std::int64_t t = from; t < to; t += 10) {
        const TCivilDate date = CivilDate(t);
        const std::int64_t storm = MinutesOfDate(date.year, 1, 1) + (100 + date.year - 2001) * 1440 + 14 * 60;
        const std::int64_t k = (t - storm) / 10;
        const double scale = 1 + 0.1 * ((date.year * 7) % 12);
        double d = 0;
        if (t >= storm && k < 18) {
            const double r = 65.0 / 180;
            const auto H = [&](double x) { return scale * 30 * x / std::pow(x + 10, 0.7); };
            const auto G = [&](double x) { return x >= 0 ? (1 - r) * H(x / (1 - r)) : -r * H(-x / r); };
            d = G(static_cast<double>(k) * 10 + 10 - 65) - G(static_cast<double>(k) * 10 - 65);
        } else if (t == MinutesOfDate(date.year, 10, 1) + 600)
            d = 2.5;
        std::snprintf(depth, sizeof depth, "%.3f", d);
        csv += TimeText(t) + "," + (t % 7919 == 0 ? "" : t % 7907 == 0 ? "NA" : depth) + "\n";
    }
    return csv;
}

}  // namespace chicago::fit::testing
