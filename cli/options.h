// What the command line asks for: its options and the parameter texts.
//
// The rule, the same on Linux and on Windows: an option is "--name", its
// value the next argument or the text after "--name=". A value given as
// the next argument never begins with "--" (an option name there means the
// value was forgotten); "--name=" takes any text. Arguments that are not
// options are the parameter texts, in order, wherever they stand; after
// "--" every argument is one. "-" followed by a letter is no number text
// and so an unknown option, and "/name" (Windows' style) is refused with
// the "--" spelling to use, since a parameter text can never be either.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/export_options.h"
#include "cli/plot.h"
#include "cli/usage_text.h"
#include "platform/errors.h"
#include "platform/file_checks.h"
#include "storm/parameters.h"

namespace chicago {

struct TFormulaChoice;

struct TOptions {
    bool smooth = false;
    std::string directory;           // empty: the working directory
    // The parameter texts, named by their place: A b c n P T r, without P
    // with returnPeriods, without A b c n with formulaPath (those left
    // empty).
    TStormTexts texts;

    std::optional<std::string> csvPath;
    std::optional<std::string> swmmPath;
    std::optional<std::string> swmmName;
    bool swmmInline = false;
    std::optional<std::string> plotPath;
    TPictureFormat plotFormat = TPictureFormat::Png;
    int plotWidth = kPictureWidth;
    int plotHeight = kPictureHeight;
    std::optional<std::string> returnPeriods;
    bool aAsTyped = false;  // no warning for an A of the mm/min form

    // The storm the exports carry, as typed (read with the parameters'
    // number rule and separator by ReadExportSettings).
    std::optional<std::string> stepText;
    std::optional<std::string> scaleText;
    std::optional<std::string> startText;
    std::optional<std::string> patternText;   // --pattern, the blocks' pattern
    std::optional<std::string> templatePath;  // --template, the same-frequency storm's template
    std::optional<std::string> idfTablePath;
    std::optional<std::string> reportPath;  // the design report, a PDF
    bool reportAllBlocks = false;
    std::optional<std::string> reportInfoPath;  // the report's sign-off, a TOML file

    // The formula file in place of A b c n, and its form; read by the run
    // into formula before anything else (LoadFormulaOption).
    std::optional<std::string> formulaPath;
    std::optional<std::string> formName;
    std::shared_ptr<const TFormulaChoice> formula;
    // The design table as the formula reports print it, and its periods.
    std::optional<std::string> tablePath;
    std::optional<std::string> tablePeriods;

    // The storm written into a SWMM model (--into-inp), and how.
    std::optional<std::string> intoInpPath;
    std::optional<std::string> gageName;
    std::optional<std::string> gageX, gageY;  // a new gage's place on the map
    bool setDates = false;
    std::optional<std::string> tailText;  // --tail HOURS after the storm, with --set-dates
    bool backup = false;                  // the model as it was, kept as MODEL.inp.bak
    bool forceSeries = false;             // a gage that reads a rain file is set to the series
    bool gagePerPeriod = false;           // with --return-periods, a gage for each period's series
    std::optional<std::string> outInpPattern;  // a copy of the model for each storm, "model_P{P}.inp"
    // --inp-series MODEL.inp: the series named by the one parameter text.
    std::optional<std::string> inpSeriesPath;
    std::string inpSeriesName;

    bool Exports() const { return ShapedExports() || tablePath; }
    // The exports --step, --scale, --start and --pattern shape (not the
    // design table, which is the formula reports').
    bool ShapedExports() const { return csvPath || swmmPath || plotPath || idfTablePath || reportPath || intoInpPath; }
    // Whether an export is written to standard output ("-", /dev/stdout,
    // /dev/fd/1): the summary then goes to standard error.
    bool WritesToStandardOutput() const
    {
        for (const auto* p : {&csvPath, &swmmPath, &plotPath, &idfTablePath, &reportPath, &tablePath})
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

// Reads the arguments (without the program name) by the rule above and
// checks how the options go together and the number of parameter texts;
// it looks at no file. The first problem in the order of the arguments is
// the usage error; "--help" and "--version" are answered where they are
// met, whatever follows them. The texts are kept exactly as given.
TParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace chicago
