#include "storm/running_depth.h"

namespace chicago {

std::vector<double> RunningDepths(std::span<const double> series)
{
    std::vector<double> depths;
    depths.reserve(series.size());
    double depth = 0;
    for (const double v : series) {
        depth = AddMinute(depth, v);
        depths.push_back(depth);
    }
    return depths;
}

}  // namespace chicago
