// The data files of a storm written in chunks on every thread the process
// may use: the same bytes as writing them a minute at a time.
#pragma once

#include <string_view>

#include "platform/chunked_text.h"
#include "platform/output_file.h"
#include "storm/series.h"

namespace chicago {

// Writes the four-decimal text of every value of series into data and, when
// totals is given, that of the running depth after every minute (AddMinute
// from 0) into totals, one line a minute, CR LF line ends; returns the
// running depth after the last minute. sep must be writable
// (WritableSeparator). Raises the first fault of writing raindata.txt, then
// that of the running depth (past the double range: EOverflow), then that of
// writing the totals.
// chunking: where the chunks fall (chosen from the length by default).
double WriteDataFileLines(TOutputFile& data, TOutputFile* totals, const TRainSeries& series, std::string_view sep,
                      TChunking chunking = {});

}  // namespace chicago
