#include "export/csv_writer.h"

#include "export/export_numbers.h"

namespace chicago {

void WriteCsv(TOutputFile& file, const TExportRows& rows)
{
    const bool dated = rows.settings().start.has_value();
    const std::string time = dated ? "time," : "";
    if (rows.Blocks())
        file.WriteLine(time + "start_minute,end_minute,intensity_mm_per_min,intensity_mm_per_h,depth_mm,"
                              "cumulative_depth_mm");
    else
        file.WriteLine(time + "minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm");
    const std::span<const double> intensity = rows.Intensity();
    const std::span<const double> cumulative = rows.Cumulative();
    std::string line;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        line.clear();
        if (dated) {
            line += RowTime(rows, k, IsoDateTime);
            line += ',';
        }
        line += std::to_string(rows.StartMinute(k));
        line += ',';
        if (rows.Blocks()) {
            line += std::to_string(rows.StartMinute(k) + rows.RowMinutes());
            line += ',';
        }
        line += RoundTripNumber(intensity[k]);
        line += ',';
        line += RoundTripNumber(IntensityPerHour(intensity[k]));
        line += ',';
        if (rows.Blocks()) {
            line += RoundTripNumber(rows.Depth()[k]);
            line += ',';
        }
        line += RoundTripNumber(cumulative[k]);
        file.WriteLine(line);
    }
}

}  // namespace chicago
