#include "export/idf_table_writer.h"

#include "export/export_numbers.h"

namespace chicago {

void WriteIdfTable(TOutputFile& file, const std::vector<TIdfRow>& table)
{
    file.WriteLine("duration_min,formula_depth_mm,max_window_depth_mm,window_start_min,ratio");
    for (const TIdfRow& row : table)
        file.WriteLine(std::to_string(row.duration) + ',' + RoundTripNumber(row.formulaDepth) + ',' +
                       RoundTripNumber(row.windowDepth) + ',' + std::to_string(row.windowStart) + ',' +
                       RoundTripNumber(row.ratio));
}

}  // namespace chicago
