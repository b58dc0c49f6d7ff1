// The two generation commands: read the parameters, build the storm, write
// the data files and fill the result window.
#pragma once

#include <string>
#include <string_view>

#include "generate/result_view.h"
#include "storm/parameters.h"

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
};

// "重现期<P>年，降雨历时<T>分钟，累计雨量为<total>毫米." with P and T as typed.
std::string SummarySentence(std::string_view pText, std::string_view tText, double total,
                            std::string_view decimalSeparator);

// Reads the parameters, sizes the grid, builds the series, writes
// raindata.txt and hands every minute to the view (point, minute label,
// value), then sets the summary, shows the result window and hides the
// parameter window. A failure ends the command with its exception; files
// opened so far are closed, and what was written out stays.
void GenerateRainPattern(const TCommandEnvironment& env);

// The same with the peak smoothed, and the running totals written to
// Total_raindata.txt beside raindata.txt.
void GenerateSmoothedRainPattern(const TCommandEnvironment& env);

}  // namespace chicago
