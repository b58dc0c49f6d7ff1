// The names of the data files a generation writes into its folder.
#pragma once

namespace chicago {

// The storm, one four-decimal value a line, minute 0 first.
inline constexpr const char* kDataFileName = "raindata.txt";
// The running totals of a smoothed storm, one a line.
inline constexpr const char* kTotalsFileName = "Total_raindata.txt";

}  // namespace chicago
