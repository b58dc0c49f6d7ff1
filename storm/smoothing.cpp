#include "storm/smoothing.h"

#include <algorithm>
#include <array>

namespace chicago {

void SmoothPeak(TRainSeries& series, double r, std::int32_t peakIndex)
{
    const auto size = static_cast<std::int64_t>(series.size());
    if (size == 0)
        return;

    if (size < 5) {
        Extended sum = series[0];
        for (std::int64_t k = 1; k < size; ++k)
            sum += series[k];
        const auto mean = static_cast<double>(sum / static_cast<Extended>(size));
        std::fill(series.begin(), series.end(), mean);
        return;
    }

    std::array<std::int64_t, 5> window{};
    if (r == 0) {
        const std::int64_t first = std::clamp<std::int64_t>(peakIndex, 0, size - 5);
        window = {first, first + 1, first + 2, first + 3, first + 4};
    } else if (r == 1) {
        const std::int64_t last = std::clamp<std::int64_t>(peakIndex, 4, size - 1);
        window = {last, last - 1, last - 2, last - 3, last - 4};
    } else {
        const std::int64_t centre = std::clamp<std::int64_t>(peakIndex, 2, size - 3);
        window = {centre, centre + 1, centre + 2, centre - 1, centre - 2};
    }

    Extended sum = series[window[0]];
    for (std::size_t i = 1; i < window.size(); ++i)
        sum += series[window[i]];
    const auto mean = static_cast<double>(sum / 5);
    for (const std::int64_t k : window)
        series[k] = mean;
}

}  // namespace chicago
