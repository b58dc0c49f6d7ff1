// The settings of the storm the exports carry (--step, --scale, --start),
// read and checked before anything is written.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "cli/export_storm.h"
#include "platform/errors.h"

namespace chicago {

struct TOptions;

// A mistake in the arguments, found once the options are read against the
// parameters or the files (a step that does not divide T, a scale that is
// no number, a missing folder): exit status 2, nothing written.
class TUsageError : public EException {
public:
    using EException::EException;
};

// The --step, --scale and --start values, read with the number rule of the
// parameters and the regional separator; TUsageError naming the option when
// one is not valid, an overflow included.
TExportSettings ReadExportSettings(const TOptions& options, const std::string& decimalSeparator);

// The checks of the export settings that need the storm's duration T as
// typed: the step must divide it, a dated storm must end by the year 9999.
// TUsageError when one fails; nothing when T is no number (the run then
// reports that itself).
void CheckExportSettings(const TExportSettings& settings, const std::string& tText,
                         const std::string& decimalSeparator);

// Runs prepare(rows), which computes what the exports carry. When it fails
// with a scale other than 1 and the same storm at scale 1 does not fail,
// the scale is to blame: TUsageError naming --scale with the failure's
// message. prepare is then run a second time, on rows of scale 1.
void PrepareScaledRows(TExportStorm& rows, const std::function<void(TExportStorm&)>& prepare);

// Raises EOverflow when an intensity of the rows, which the CSV and the
// SWMM file also write in mm/h, leaves the double range at 60 times its
// value; so that no export meets it once the data files are written.
// values are the intensities in mm/min the rows carry.
void CheckPerHourRange(std::span<const double> values);

}  // namespace chicago
