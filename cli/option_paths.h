// The paths of a command line checked against the file system before
// anything is written: the folders exist (or can be made), every export is
// a name the system keeps as typed, and no file of the run lands on
// another.
#pragma once

#include <string>
#include <vector>

namespace chicago {

struct TOptions;

// Raises TUsageError, naming the option and the path, when
//  - with --return-periods, an export is not a plain file name;
//  - the --dir folder of a single run is missing or no folder; with
//    --return-periods, when the part of it that exists ends in something
//    that is no folder, or a period's folder is taken by a file;
//  - an export's folder is missing or no folder, its place is taken by a
//    folder, or its name is one the system would not keep as typed
//    (FileNameProblem: on Windows a device name, a final dot or space);
//  - an export would replace a data file of the run or another export: the
//    same path as the file system compares them (on Windows without regard
//    to case), or another name (a link) of the same existing file.
// runFolders are the folders the data files go to: the --dir folder of a
// single run ("" for the working directory), or every period's folder; with
// --return-periods the exports are plain names inside each of them.
void CheckRunPaths(const TOptions& options, const std::vector<std::string>& runFolders);

}  // namespace chicago
