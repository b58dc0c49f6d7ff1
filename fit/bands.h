// The bands of return periods of the banded form, as --bands gives them.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace chicago::fit {

struct TBandRange {
    double pMin = 0, pMax = 0;
};

// "1-10,10-100": bands that meet edge to edge, each with P_min < P_max;
// anything else is a TUsageError naming the option.
std::vector<TBandRange> ParseBands(std::string_view text);

// Each band's periods of the table (P_min <= P < P_max, the last band also
// at P_max); a table period in no band, or a band with fewer than 3 of the
// table's periods, is a TUsageError.
std::vector<std::vector<std::size_t>> PeriodsOfBands(const std::vector<TBandRange>& bands,
                                                      const std::vector<double>& periods);

}  // namespace chicago::fit
