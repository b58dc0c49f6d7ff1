// chicago-storm-fit's options for a rain record (--records FILE): how the
// record is read, the years used, the samples, the curve and the peak
// ratio. Their values are checked as they are read; the checks of the
// options together are in CheckRecordOptions.
#pragma once

#include <optional>
#include <string>

#include "fit/record_analysis.h"

namespace chicago::fit {

struct TRecordOptions {
    TRecordRequest request;
    std::string samples;  // --samples FILE.csv
    std::string station;  // --station NAME, for the report
    bool given = false;   // --records was given
    bool sawEstimate = false;
    std::string firstRecordOption;  // the first option given that only a record takes
};

// Reads one of the record's options; false when `name` is none of them.
bool ReadRecordOption(const std::string& name, const std::string& value, TRecordOptions& options);

// The names the option table lists for them, with their value names.
struct TRecordOptionRow {
    const char* name;
    const char* valueName;
};
extern const TRecordOptionRow kRecordOptionRows[];
extern const std::size_t kRecordOptionRowCount;

// With a record: the curve, the estimate's fit with it, and the periods.
// Without one: none of the record's options may be given.
void CheckRecordOptions(TRecordOptions& options, std::optional<TCurve> curve, const std::string& periods);

std::string RecordUsageText();

}  // namespace chicago::fit
