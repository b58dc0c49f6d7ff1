// The settings of the storm the exports carry (--step, --scale, --start),
// read and checked before anything is written.
#pragma once

#include <string>

#include "platform/usage_error.h"
#include "export/export_rows.h"

namespace chicago {

struct TOptions;

// The --step, --scale and --start values, read as the export library reads
// them (ParseExportSettings: the parameters' number rule and the regional
// separator); TUsageError naming the option when one is not valid, an
// overflow included.
TExportSettings ReadExportSettings(const TOptions& options, const std::string& decimalSeparator);

// The checks of the export settings that need the storm's duration T as
// typed: the step must divide it, a dated storm must end by the year 9999.
// TUsageError when one fails; nothing when T is no number (the run then
// reports that itself).
void CheckExportSettings(const TExportSettings& settings, const std::string& tText,
                         const std::string& decimalSeparator);

// What the exports carry, computed from the storm before the first data
// file: the rows (blocks, scaled values), the formula check when idfPath is
// given, and, when perHourPath is given, every intensity in mm/h (which the
// CSV and SWMM files write, and which would otherwise overflow only once
// the data files are written). A failure names the export it belongs to,
// "<path>: <message>". When it fails with a scale other than 1 and the same
// storm at scale 1 does not, the scale is to blame: TUsageError naming
// --scale with that message.
void PrepareExportRows(TExportRows& rows, const TStormParameters& params, const TRainSeries& series,
                       const std::string* idfPath, const std::string* perHourPath);

}  // namespace chicago
