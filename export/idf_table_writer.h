// The storm checked against its formula as a CSV table, as the command
// line and the result window export it.
#pragma once

#include <vector>

#include "platform/output_file.h"
#include "storm/idf_table.h"

namespace chicago {

// The check against the formula, one row a duration:
//   duration_min,formula_depth_mm,max_window_depth_mm,window_start_min,ratio
void WriteIdfTable(TOutputFile& file, const std::vector<TIdfRow>& table);

}  // namespace chicago
