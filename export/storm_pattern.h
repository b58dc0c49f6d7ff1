// The shape of the exported blocks: the Chicago storm's own, or one of the
// long-storm patterns in which every window around the peak holds the
// formula's depth of its duration.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storm/block_storm.h"
#include "storm/parameters.h"
#include "storm/storm_template.h"

namespace chicago {

enum class TStormPattern {
    Chicago,        // the blocks of the Chicago storm (BuildBlockStorm)
    Nested,         // nested blocks of one frequency (BuildNestedStorm)
    SameFrequency,  // a template rescaled window by window (BuildSameFrequencyStorm)
};

// "chicago", "nested", "same-frequency": the command line's names.
std::string_view PatternName(TStormPattern pattern);
std::optional<TStormPattern> PatternNamed(std::string_view name);

// The pattern's name in the windows and the report: 芝加哥雨型, 嵌套时段雨型, 同频率分析法雨型.
std::string_view PatternCaption(TStormPattern pattern);

// The template of a same-frequency storm read from its file: the text read
// whole (a file over 64 MiB is refused) and parsed by ParseStormTemplate,
// its messages naming the path as given. EException when the file cannot
// be read, "<path>: cannot be read (<reason>)".
TStormTemplate ReadStormTemplateFile(const std::string& path);

// The blocks of step minutes of a pattern other than Chicago:
//   Nested         BuildNestedStorm(params, step).blocks
//   SameFrequency  the minutes of BuildSameFrequencyStorm(params, *storm),
//                  summed into blocks of step minutes
// Raises what those raise.
TBlockSeries BuildPatternBlocks(TStormPattern pattern, const TStormTemplate* storm, const TStormParameters& params,
                                std::int64_t step);

// The durations a pattern's storm was built to, for its check against the
// formula: the windows of a same-frequency storm of T minutes, none for the
// others (whose windows are the multiples of the step).
std::vector<std::int64_t> PatternDurations(TStormPattern pattern, std::int64_t durationMinutes);

}  // namespace chicago
