// The storm one generation computed: what the data files, the result window
// and every export are made of.
#pragma once

#include "storm/parameters.h"
#include "storm/series.h"

namespace chicago {

struct TGeneratedStorm {
    TStormParameters parameters;
    TRainSeries series;  // mm/min, minute k at k; smoothed when the run smoothed it
    double total = 0;    // mm, the depth of the summary sentence
    bool smoothed = false;
};

}  // namespace chicago
