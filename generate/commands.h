// The generation: compute the storm of the seven texts, then write the data
// files (and, for the window, fill the result window). The window's two
// commands and the command line's runs both go through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "generate/data_files.h"
#include "generate/result_view.h"
#include "generate/storm_request.h"
#include "platform/output_file.h"
#include "storm/generated_storm.h"
#include "storm/parameters.h"

namespace chicago {

// The parameter window's seven texts.
TStormTexts FieldTexts(const TParameterForm& form);

// The result grid's rows for the storm: the header row and one a minute.
// ERangeError where they do not fit its 32-bit row count (the series could
// not be held either).
std::int32_t StormGridRows(const TStormParameters& parameters);

// The storm's series of the parameters (StormGridRows checked first), its
// peak smoothed as asked; the total is taken as the data files are
// written. EOutOfMemory when memory runs out.
TGeneratedStorm BuildStorm(const TStormParameters& parameters, bool smoothed);

// Reserves raindata.txt in directory (empty: the working directory) in
// files, and, for a smoothed storm, Total_raindata.txt beside it, holding
// the folder for the run; then writes them, taking the storm's total (its
// running depth at the end) as it goes. Where view is given, every minute also goes to the
// result window's chart and grid (point, minute label, value), the chart
// emptied first, a minute at a time beside the files' lines; without one the
// lines are formatted in chunks on every usable thread (WriteDataFileLines). Putting the files in place (TFileSet::Commit) is the
// caller's. A failure ends with its exception; nothing of the targets
// changes (EOverflow where the running depth leaves the double range).
void WriteDataFiles(TFileSet& files, const std::string& directory, TGeneratedStorm& storm,
                    std::string_view decimalSeparator, TResultView* view = nullptr);

// Everything a window command works on.
struct TCommandEnvironment {
    TParameterForm& form;
    TResultView& view;
    TUserMessage showMessage;            // the message dialog
    std::string decimalSeparator = ".";  // the regional separator, read and written
    std::string directory;               // where the files go; empty: the working directory
    // The formula file the seven texts were filled from, while they still
    // hold what it filled; null (or none) for texts typed by hand.
    std::function<std::shared_ptr<const TFormulaChoice>(const TStormTexts&)> formulaOf = {};
};

// A storm of the window: what was asked for and what was made of it.
struct TWindowStorm {
    TStormRequest request;    // the fields read (and the formula file they were filled from)
    TRequestedStorm asked;    // the request's one storm
    TGeneratedStorm storm;
};

// The window's command: reads the parameters, sizes the grid, builds the
// series (smoothing its peak when asked), writes raindata.txt (and,
// smoothed, the running totals to Total_raindata.txt beside it) and hands
// every minute to the view, then puts the files in place, sets the summary,
// shows the result window and hides the parameter window. Returns the
// storm. A failure ends the command with its exception (EOutOfMemory when
// memory runs out); the files keep what they held.
TWindowStorm GenerateStorm(const TCommandEnvironment& env, bool smoothed);

}  // namespace chicago
