// What the command line says about itself: --help and --version.
#pragma once

#include <string>

namespace chicago {

// The --help text.
const char* UsageText();

// "chicago-storm-cli <version>", the --version line.
std::string VersionText();

}  // namespace chicago
