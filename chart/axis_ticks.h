// Tidy axis ticks: steps of 1, 2 or 5 times a power of ten, each tick a
// whole multiple of the step, labelled with as many decimals as the step
// needs. The window's chart and the pictures share them.
#pragma once

#include <string>
#include <vector>

namespace chicago {

// A tick step of 1, 2 or 5 times a power of ten that cuts `span` into about
// `parts` pieces.
double NiceStep(double span, int parts);

// The decimals that tell the multiples of `step` apart (0 for a step of 1
// or more, 1 for 0.5, 2 for 0.02, ...).
int StepDecimals(double step);

struct TAxisTicks {
    double step = 0;
    int decimals = 0;
    std::vector<double> values;       // the multiples of step in [min, max], ascending
    std::vector<std::string> labels;  // each value with `decimals` decimals
};

// The ticks of an axis over [min, max] with about `parts` steps between
// them. No ticks for an empty, reversed or not finite range.
TAxisTicks TidyTicks(double min, double max, int parts);

// The ticks of the smallest range of whole steps, about `parts` of them,
// that holds [min, max]: both ends are rounded out to a tick, so that the
// first and the last gridline are labelled too. With min 0 the axis starts
// at 0. No ticks for a reversed or not finite range; a single value v is
// taken as the range from v to v + max(|v|, 1).
TAxisTicks TidyTicksCovering(double min, double max, int parts);

}  // namespace chicago
