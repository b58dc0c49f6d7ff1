#include "chart/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace chicago {

double NiceStep(double span, int parts)
{
    const double raw = span / std::max(parts, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double mantissa = raw / power;
    const double nice = mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : mantissa < 7.5 ? 5 : 10;
    return nice * power;
}

int StepDecimals(double step)
{
    return std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 10);
}

namespace {

TAxisTicks TicksWithStep(double min, double max, double step)
{
    TAxisTicks ticks;
    ticks.step = step;
    ticks.decimals = StepDecimals(ticks.step);
    // Whole multiples k·step, k counted from the first one at or above min;
    // a hair of slack keeps an end that is itself a multiple.
    const double slack = ticks.step * 1e-9;
    const double first = std::ceil((min - slack) / ticks.step);
    const double last = std::floor((max + slack) / ticks.step);
    for (double k = first; k <= last; ++k) {
        double value = k * ticks.step;
        if (value == 0)
            value = 0;  // no "-0.0"
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", ticks.decimals, value);
        ticks.values.push_back(value);
        ticks.labels.emplace_back(text);
    }
    return ticks;
}

}  // namespace

TAxisTicks TidyTicks(double min, double max, int parts)
{
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span))
        return {};
    return TicksWithStep(min, max, NiceStep(span, parts));
}

TAxisTicks TidyTicksCovering(double min, double max, int parts)
{
    if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max))
        return {};
    if (max == min)
        max = min + std::max(std::abs(min), 1.0);
    const double step = NiceStep(max - min, parts);
    double low = std::floor(min / step + 1e-9) * step;
    double high = std::ceil(max / step - 1e-9) * step;
    if (!(high > low))
        high = low + step;
    return TicksWithStep(low, high, step);
}

}  // namespace chicago
