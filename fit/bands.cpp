#include "fit/bands.h"

#include <string>

#include "fit/table.h"
#include "platform/usage_error.h"

namespace chicago::fit {

std::vector<TBandRange> ParseBands(std::string_view text)
{
    const std::string option = "--bands '" + std::string(text) + "'";
    std::vector<TBandRange> bands;
    for (const std::string& item : SplitCsvLine(text)) {
        const std::size_t dash = item.find('-', 1);
        if (dash == std::string::npos)
            throw TUsageError(option + ": a band is written P_min-P_max (1-10), not '" + item + "'");
        const std::optional<double> low = ParseCell(std::string_view(item).substr(0, dash));
        const std::optional<double> high = ParseCell(std::string_view(item).substr(dash + 1));
        if (!low || !high)
            throw TUsageError(option + ": a band is written P_min-P_max (1-10), not '" + item + "'");
        if (*low <= 0 || *high <= *low)
            throw TUsageError(option + ": the band '" + item + "' needs 0 < P_min < P_max");
        if (!bands.empty() && *low != bands.back().pMax)
            throw TUsageError(option + ": the band '" + item + "' does not start where the one before ends (" +
                              ShortNumber(bands.back().pMax) + ")" +
                              (*low < bands.back().pMax ? ": bands may not overlap" : ": bands may leave no gap"));
        bands.push_back({*low, *high});
    }
    return bands;
}

std::vector<std::vector<std::size_t>> PeriodsOfBands(const std::vector<TBandRange>& bands,
                                                      const std::vector<double>& periods)
{
    std::vector<std::vector<std::size_t>> members(bands.size());
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const double P = periods[i];
        bool held = false;
        for (std::size_t k = 0; k < bands.size() && !held; ++k) {
            const bool last = k + 1 == bands.size();
            if (P >= bands[k].pMin && (P < bands[k].pMax || (last && P == bands[k].pMax))) {
                members[k].push_back(i);
                held = true;
            }
        }
        if (!held)
            throw TUsageError("--bands: the table's return period P = " + ShortNumber(P) + " is in no band");
    }
    for (std::size_t k = 0; k < bands.size(); ++k)
        if (members[k].size() < 3)
            throw TUsageError("--bands: the band " + ShortNumber(bands[k].pMin) + "-" + ShortNumber(bands[k].pMax) +
                              " holds " + std::to_string(members[k].size()) +
                              " of the table's return periods; its three coefficients a parameter need at least 3");
    return members;
}

}  // namespace chicago::fit
