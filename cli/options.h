// What the command line asks for: its options and the parameter texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/plot.h"

namespace chicago {

struct TOptions {
    bool smooth = false;
    std::string directory;           // empty: the working directory
    std::vector<std::string> texts;  // A b c n P T r, or A b c n T r with returnPeriods

    std::optional<std::string> csvPath;
    std::optional<std::string> swmmPath;
    std::optional<std::string> swmmName;
    bool swmmInline = false;
    std::optional<std::string> plotPath;
    TPlotFormat plotFormat = TPlotFormat::Png;
    int plotWidth = 800;
    int plotHeight = 600;
    std::optional<std::string> returnPeriods;

    bool Exports() const { return csvPath || swmmPath || plotPath; }
};

enum class TRequest { Run, Help, Version, UsageError };

struct TParsedCommandLine {
    TRequest request = TRequest::Run;
    TOptions options;
    std::string problem;  // for a usage error: what is wrong, one line
};

// Reads the arguments (without the program name). The parameter texts are
// kept exactly as given, for the number reader; "--" ends the options.
TParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The --help text.
const char* UsageText();

// "chicago-storm-cli <version>", the --version line.
std::string VersionText();

}  // namespace chicago
