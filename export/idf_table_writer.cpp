#include "export/idf_table_writer.h"

#include "export/chunked_rows.h"
#include "export/export_numbers.h"

namespace chicago {

void WriteIdfTable(TOutputFile& file, const std::vector<TIdfRow>& table)
{
    file.WriteLine("duration_min,formula_depth_mm,max_window_depth_mm,window_start_min,ratio");
    const TRowChunks chunks(table.size(), 64, {});
    WriteRows(file, chunks, 2 * (kIntegerMaxLength + 1) + 3 * (kRoundTripMaxLength + 1) + 2, {},
              [&](std::int64_t, std::int64_t begin, std::int64_t end, char* out) {
                  for (auto k = static_cast<std::size_t>(begin); k < static_cast<std::size_t>(end); ++k) {
                      const TIdfRow& row = table[k];
                      out = IntegerTo(out, row.duration);
                      *out++ = ',';
                      out = RoundTripNumberTo(out, row.formulaDepth);
                      *out++ = ',';
                      out = RoundTripNumberTo(out, row.windowDepth);
                      *out++ = ',';
                      out = IntegerTo(out, row.windowStart);
                      *out++ = ',';
                      out = RoundTripNumberTo(out, row.ratio);
                      out = EndLine(out);
                  }
                  return out;
              });
}

}  // namespace chicago
