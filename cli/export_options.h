// The settings of the storm the exports carry (--step, --scale, --start),
// read and checked before anything is written.
#pragma once

#include <string>

#include "platform/usage_error.h"
#include "export/export_rows.h"
#include "storm/parameters.h"

namespace chicago {

struct TOptions;

// The --step, --scale and --start values, read as the export library reads
// them (ParseExportSettings: the parameters' number rule and the regional
// separator); TUsageError naming the option when one is not valid, an
// overflow included.
TExportSettings ReadExportSettings(const TOptions& options, const std::string& decimalSeparator);

// The checks of the export settings that need the storm's duration T: the
// step must divide it, a dated storm must end by the year 9999. TUsageError
// when one fails; nothing when T is no number (the run then reports that
// itself).
void CheckExportSettings(const TExportSettings& settings, const TTypedNumber& T);

}  // namespace chicago
