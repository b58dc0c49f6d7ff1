// The storm as a CSV table, as the command line and the result window
// export it.
#pragma once

#include "export/export_rows.h"
#include "platform/chunked_text.h"
#include "platform/output_file.h"

namespace chicago {

// The storm as a table, "," between fields, "." decimals, CR LF line ends,
// no BOM; written into file, which the caller commits. Point values:
//   minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm
// Blocks:
//   start_minute,end_minute,intensity_mm_per_min,intensity_mm_per_h,depth_mm,cumulative_depth_mm
// One meaning a column in both layouts: depth_mm is the rain of a block
// alone, cumulative_depth_mm the running depth after the row.
// A dated storm starts every row with its ISO 8601 time (column "time").
// The rows are formatted in chunks on every usable thread (chunking: where
// the chunks fall, chosen from the length by default), the same bytes as a
// row at a time.
void WriteCsv(TOutputFile& file, const TExportRows& rows, TChunking chunking = {});

}  // namespace chicago
