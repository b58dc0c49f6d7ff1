// What the command line asks for: its options and the parameter texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/export_rows.h"
#include "cli/plot.h"
#include "platform/errors.h"
#include "platform/file_checks.h"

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

    // The storm the exports carry, as typed (read with the parameters'
    // number rule and separator by ReadExportSettings).
    std::optional<std::string> stepText;
    std::optional<std::string> scaleText;
    std::optional<std::string> startText;
    std::optional<std::string> idfTablePath;

    bool Exports() const { return csvPath || swmmPath || plotPath || idfTablePath; }
    // Whether an export is written to standard output ("-", /dev/stdout,
    // /dev/fd/1): the summary then goes to standard error.
    bool WritesToStandardOutput() const
    {
        for (const auto* p : {&csvPath, &swmmPath, &plotPath, &idfTablePath})
            if (*p && StandardStreamOf(**p) == 1)
                return true;
        return false;
    }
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

// A usage error found once the options are read against the parameters
// (a step that does not divide T, a scale that is no number): exit status 2.
class TUsageError : public EException {
public:
    using EException::EException;
};

// The --step, --scale and --start values, read with the number rule of the
// parameters and the regional separator; TUsageError when one is not valid.
TExportSettings ReadExportSettings(const TOptions& options, const std::string& decimalSeparator);

// The checks of the export settings that need the storm's duration T as
// typed: the step must divide it, a dated storm must end by the year 9999.
// TUsageError when one fails; nothing when T is no number (the run then
// reports that itself).
void CheckExportSettings(const TExportSettings& settings, const std::string& tText,
                         const std::string& decimalSeparator);

// The --help text.
const char* UsageText();

// "chicago-storm-cli <version>", the --version line.
std::string VersionText();

}  // namespace chicago
