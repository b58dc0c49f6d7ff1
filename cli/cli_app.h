// The command-line front end: the generation commands without windows.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace chicago {

// Runs one command line (without the program name) and returns the exit
// status: 0 done, 1 the command failed, 2 a usage error.
int RunCommandLine(const std::vector<std::string>& args, const std::string& decimalSeparator,
                   std::ostream& out, std::ostream& err);

}  // namespace chicago
