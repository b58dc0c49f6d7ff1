// The storm as an EPA SWMM 5 rainfall time series, as the command line and
// the result window export it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "export/export_rows.h"
#include "platform/chunked_text.h"
#include "platform/messages.h"
#include "platform/output_file.h"
#include "storm/generated_storm.h"

namespace chicago {

// The time of minute k as SWMM reads it: H:MM, hours counting on past 24.
std::string SwmmTime(long long minute);

// Room for any text SwmmTimeTo writes.
inline constexpr std::size_t kSwmmTimeMaxLength = 24;

// SwmmTime(minute) written at out; returns the end.
char* SwmmTimeTo(char* out, long long minute);

inline constexpr std::string_view kDefaultSwmmName = "ChicagoStorm";
// The series name of a pattern's storm without --swmm-name: "ChicagoStorm",
// "NestedStorm", "SameFrequencyStorm".
constexpr std::string_view DefaultSwmmName(TStormPattern pattern)
{
    return pattern == TStormPattern::Nested          ? "NestedStorm"
           : pattern == TStormPattern::SameFrequency ? "SameFrequencyStorm"
                                                     : kDefaultSwmmName;
}

// Why a name cannot serve as a SWMM time-series name (one token of 1 to 49
// printable ASCII characters without ';' or '"'); empty when it can.
TMessage SwmmNameProblem(std::string_view name);

enum class TSwmmLayout {
    ExternalFile,  // "H:MM value": a file that [TIMESERIES] names with FILE
    Inline,        // "NAME H:MM value": lines for the [TIMESERIES] section
};

// The storm as a SWMM rainfall time series in mm/h from 0:00, one value a
// row (a minute, or a block for a rain gage whose interval is the step),
// headed by ';' comment lines with the parameters and the depth; a dated
// storm's lines are "MM/DD/YYYY HH:MM value". Written into file, which the
// caller commits.
// Its rows are formatted as the CSV's are (chunking likewise).
void WriteSwmm(TOutputFile& file, const TGeneratedStorm& storm, const TExportRows& rows, std::string_view name,
               TSwmmLayout layout, TChunking chunking = {});

}  // namespace chicago
