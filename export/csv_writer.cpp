#include "export/csv_writer.h"

#include <vector>

#include "export/chunked_rows.h"
#include "export/export_numbers.h"
#include "storm/running_depth.h"

namespace chicago {

namespace {

// Room for a CSV row: a time, two minute numbers and four numbers, each
// with its comma, and the line end.
constexpr std::size_t kCsvRowMaxLength =
    kStormTimeLength + 2 * (kIntegerMaxLength + 1) + 4 * (kRoundTripMaxLength + 1) + 2;

}  // namespace

void WriteCsv(TOutputFile& file, const TExportRows& rows, TChunking chunking)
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
    const std::span<const double> depth = rows.Depth();
    const bool blocks = rows.Blocks();
    const std::int64_t rowMinutes = rows.RowMinutes();
    const TRowChunks chunks(rows.size(), 64, chunking);

    // Rows without running depths of their own (the storm's point values)
    // add them up as they go: each chunk from the depth the chunks before it
    // left, which the in-order step works out.
    const bool running = cumulative.size() != rows.size();
    std::vector<double> starts(running ? static_cast<std::size_t>(chunks.chunks) + 1 : 0);
    TRowsInOrder addUp;
    if (running)
        addUp = [&](std::int64_t chunk, std::int64_t begin, std::int64_t end) {
            double total = starts[static_cast<std::size_t>(chunk)];
            for (std::int64_t k = begin; k < end; ++k)
                total = AddMinute(total, intensity[static_cast<std::size_t>(k)]);
            starts[static_cast<std::size_t>(chunk) + 1] = total;
        };
    WriteRows(file, chunks, kCsvRowMaxLength, addUp,
              [&](std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out) {
                  double total = running ? starts[static_cast<std::size_t>(chunk)] : 0;
                  for (auto k = static_cast<std::size_t>(begin); k < static_cast<std::size_t>(end); ++k) {
                      if (dated) {
                          out = RowTimeTo(out, rows, k, IsoDateTimeTo);
                          *out++ = ',';
                      }
                      const std::int64_t start = static_cast<std::int64_t>(k) * rowMinutes;
                      out = IntegerTo(out, start);
                      *out++ = ',';
                      if (blocks) {
                          out = IntegerTo(out, start + rowMinutes);
                          *out++ = ',';
                      }
                      out = RoundTripNumberTo(out, intensity[k]);
                      *out++ = ',';
                      out = RoundTripNumberTo(out, IntensityPerHour(intensity[k]));
                      *out++ = ',';
                      if (blocks) {
                          out = RoundTripNumberTo(out, depth[k]);
                          *out++ = ',';
                      }
                      if (running)
                          total = AddMinute(total, intensity[k]);
                      out = RoundTripNumberTo(out, running ? total : cumulative[k]);
                      out = EndLine(out);
                  }
                  return out;
              });
}

}  // namespace chicago
