// The two generation commands: read the parameters, build the storm, write
// the data files and fill the result window.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/result_view.h"
#include "platform/export_file.h"
#include "storm/parameters.h"
#include "storm/series.h"

namespace chicago {

inline constexpr const char* kDataFileName = "raindata.txt";
inline constexpr const char* kTotalsFileName = "Total_raindata.txt";

// Everything a command works on.
struct TCommandEnvironment {
    TParameterForm& form;
    TResultView& view;
    TUserMessage showMessage;            // the message dialog
    std::string decimalSeparator = ".";  // the regional separator, read and written
    std::string directory;               // where the files go; empty: the working directory
    bool keepDepths = false;             // also return the running depth of every minute
    // The view shows the rows (the window's grid and chart): every minute
    // goes to it as the files are written, a minute at a time. A view that
    // shows none (the command line's summary alone) gets no minutes, and the
    // data files are formatted in chunks on every usable thread.
    bool viewShowsRows = true;
    // The run's set of files, when the caller writes more files beside the
    // data files: the command reserves and writes the data files in it and
    // leaves putting the set in place (TFileSet::Commit) to the caller.
    // Without one, the command puts the data files in place itself once
    // they are complete.
    TFileSet* files = nullptr;
    // Runs once the storm is computed, before the first file is created:
    // what a front end computes from the storm (and may fail on) is then
    // done before anything is written.
    std::function<void(const TStormParameters&, const TRainSeries&)> beforeFiles = {};
};

// The storm one generation computed and wrote: what the exports are made of.
struct TGeneratedStorm {
    TStormParameters parameters;
    TRainSeries series;          // mm/min, minute k at k; smoothed when the run smoothed it
    std::vector<double> depths;  // mm after minutes 0..k; empty unless keepDepths was set
    double total = 0;            // mm, the depth of the summary sentence
    bool smoothed = false;
};

// "重现期<P>年，降雨历时<T>分钟，累计雨量为<total>毫米." with P and T as typed.
std::string SummarySentence(std::string_view pText, std::string_view tText, double total,
                            std::string_view decimalSeparator);

// Reads the parameters, sizes the grid, builds the series (smoothing its
// peak when asked), writes raindata.txt (and, smoothed, the running totals
// to Total_raindata.txt beside it) and hands every minute to the view
// (point, minute label, value), then sets the summary, shows the result
// window and hides the parameter window. Returns the storm. A failure ends
// the command with its exception (EOutOfMemory when memory runs out); files
// opened so far are closed, and what was written out stays. Everything the
// returned storm needs is allocated before the first file is created.
TGeneratedStorm GenerateStorm(const TCommandEnvironment& env, bool smoothed);

// The window's command: GenerateStorm unsmoothed, the storm discarded.
void GenerateRainPattern(const TCommandEnvironment& env);

// The smoothed command, bound to no control: GenerateStorm smoothed, the
// storm discarded.
void GenerateSmoothedRainPattern(const TCommandEnvironment& env);

}  // namespace chicago
