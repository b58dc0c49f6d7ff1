#include "cli/options.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <CLI/CLI.hpp>

#include "export/writers.h"
#include "generate/commands.h"
#include "platform/file_checks.h"
#include "storm/block_storm.h"
#include "storm/number_text.h"
#include "storm/scale.h"

#ifndef CHICAGO_VERSION
#define CHICAGO_VERSION "unknown"
#endif

namespace chicago {

namespace {

constexpr const char* kUsage =
    "Usage: chicago-storm-cli [--smooth] [--dir DIR] [exports] A b c n P T r\n"
    "       chicago-storm-cli [--smooth] [--dir DIR] [exports] --return-periods LIST A b c n T r\n"
    "\n"
    "Writes the Chicago design storm of the intensity formula\n"
    "  i = A*(1+c*lg P) / (167*(t+b)^n)  mm/min\n"
    "for return period P (years), duration T (minutes) and peak ratio r (0..1)\n"
    "to raindata.txt in DIR (default: the working directory), one line a minute,\n"
    "and prints the summary sentence.\n"
    "\n"
    "  --smooth   flatten the peak over five minutes and also write the running\n"
    "             totals to Total_raindata.txt\n"
    "  --dir DIR  write the files into DIR\n"
    "  --help     show this text\n"
    "  --version  show the program's version\n"
    "  --         end of options: every later argument is a parameter text\n"
    "\n"
    "Exports, written once the storm is complete:\n"
    "  --csv FILE            minute, mm/min, mm/h and running depth in mm, one row\n"
    "                        a minute (\",\" between fields, \".\" decimals)\n"
    "  --swmm FILE           an EPA SWMM 5 rainfall time series in mm/h (H:MM value),\n"
    "                        to be named by [TIMESERIES] NAME FILE \"FILE\"\n"
    "  --swmm-name NAME      the series name (default ChicagoStorm)\n"
    "  --swmm-inline         start every line with the name, for pasting into the\n"
    "                        [TIMESERIES] section of an .inp file\n"
#ifdef CHICAGO_NO_PICTURES
    "  --plot FILE           not available in this build: it draws no pictures\n"
#else
    "  --plot FILE           the chart as a picture: a .png, .svg or .pdf FILE\n"
    "  --plot-size WxH       its size in pixels (default 800x600, 16 to 8192 each)\n"
#endif
    "  --idf-table FILE      the storm checked against its formula: for each duration,\n"
    "                        the formula's depth, the most rain any window of that\n"
    "                        length holds, where it starts, and their ratio\n"
    "\n"
    "The storm the exports carry (the data files and the summary stay as they are):\n"
    "  --step MIN            blocks of MIN whole minutes, each holding exactly the\n"
    "                        formula's rain for it, in place of the point values\n"
    "  --scale F             every exported intensity and depth times F (> 0)\n"
    "  --start \"YYYY-MM-DD HH:MM\"\n"
    "                        the clock time of minute 0: dated SWMM lines and a\n"
    "                        time column in the CSV\n"
    "  --return-periods LIST run once for every return period of LIST (2,5,10;\n"
    "                        \";\" between them where \",\" is the decimal separator)\n"
    "                        in place of P, into the folders DIR/P<period>; the\n"
    "                        export FILEs are then plain names, written into each\n"
    "                        folder\n"
    "\n"
    "The parameter texts are read as the window's fields are, with the decimal\n"
    "separator of the regional settings. Exit status: 0 done, 1 failed, 2 usage.\n";

constexpr int kMinPlotSide = 16;
constexpr int kMaxPlotSide = 8192;

// "WxH" with whole numbers of pixels in range.
bool ParsePlotSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    const auto side = [](std::string_view digits, int& value) {
        if (digits.empty() || digits.size() > 5)
            return false;
        value = 0;
        for (const char ch : digits) {
            if (ch < '0' || ch > '9')
                return false;
            value = value * 10 + (ch - '0');
        }
        return value >= kMinPlotSide && value <= kMaxPlotSide;
    };
    const std::string_view all(text);
    return side(all.substr(0, x), width) && side(all.substr(x + 1), height);
}

bool IsPlainFileName(const std::string& name)
{
#ifdef _WIN32
    const char* separators = "/\\:";  // a drive's colon, too
#else
    const char* separators = "/";
#endif
    return !name.empty() && name != "." && name != ".." && name.find_first_of(separators) == std::string::npos;
}

// The export files must not land on a data file of the run or on each
// other: one would silently replace the other.
std::string ExportClash(const TOptions& options)
{
    namespace fs = std::filesystem;
    const auto where = [&](const std::string& path, bool insideRun) {
        fs::path p = insideRun ? fs::path(options.directory.empty() ? "." : options.directory) / path
                               : fs::path(path);
        std::error_code ec;
        fs::path full = fs::weakly_canonical(fs::absolute(p, ec), ec);
        return ec ? p.lexically_normal() : full;
    };
    std::vector<fs::path> taken{where(kDataFileName, true)};
    if (options.smooth)
        taken.push_back(where(kTotalsFileName, true));
    for (const auto* path : {&options.csvPath, &options.swmmPath, &options.plotPath, &options.idfTablePath}) {
        if (!*path)
            continue;
        const fs::path p = where(**path, options.returnPeriods.has_value());
        // The same path, or another name of the same file (a hard link).
        for (const fs::path& t : taken)
            if (p == t || IsSameFile(p.string(), t.string()))
                return "'" + **path + "' would overwrite another file of the run";
        taken.push_back(p);
    }
    return {};
}

// What is wrong with options that each parsed on their own; empty when
// nothing is.
std::string CombinationProblem(TOptions& options, const std::optional<std::string>& plotSize)
{
#ifdef CHICAGO_NO_PICTURES
    if (options.plotPath || plotSize)
        return "pictures are not available in this build (--plot)";
#endif
    if (options.swmmName) {
        std::string problem = SwmmNameProblem(*options.swmmName);
        if (!problem.empty())
            return problem;
    }
    if ((options.swmmName || options.swmmInline) && !options.swmmPath)
        return "--swmm-name and --swmm-inline go with --swmm FILE";
    if (options.plotPath && !PlotFormatForPath(*options.plotPath, options.plotFormat))
        return "the --plot file must end in .png, .svg or .pdf";
    if (plotSize) {
        if (!options.plotPath)
            return "--plot-size goes with --plot FILE";
        if (!ParsePlotSize(*plotSize, options.plotWidth, options.plotHeight))
            return "--plot-size takes WxH, whole pixels from 16 to 8192, e.g. 800x600";
    }
    if ((options.stepText || options.scaleText || options.startText) &&
        !(options.csvPath || options.swmmPath || options.plotPath || options.idfTablePath))
        return "--step, --scale and --start shape the exports: add --csv, --swmm, --plot or --idf-table";
    for (const auto* path : {&options.csvPath, &options.swmmPath, &options.plotPath, &options.idfTablePath}) {
        if (!*path)
            continue;
        if ((*path)->empty())
            return "an export needs a file name";
        if (options.returnPeriods && !IsPlainFileName(**path))
            return "with --return-periods an export is a plain file name, written into each "
                   "period's folder: '" + **path + "'";
    }
    const std::size_t expected = options.returnPeriods ? 6 : 7;
    if (options.texts.size() != expected) {
        const char* names = options.returnPeriods ? "A b c n T r" : "A b c n P T r";
        return "expected " + std::to_string(expected) + " parameters (" + names + "), got " +
               std::to_string(options.texts.size());
    }
    return ExportClash(options);
}

// The option parser takes "-x..." for a short option, but this program has
// none, and "-.5" (or "-,5" with a decimal comma) is a number text. Such
// texts pass through the parser masked and come out as they were typed;
// "-5" needs no mask, the parser already reads it as a value.
constexpr char kMask = '\x01';

bool NeedsMask(const std::string& a)
{
    if (a.size() < 2 || a[0] != '-')
        return false;
    const auto c = static_cast<unsigned char>(a[1]);
    return c != '-' && !(c >= '0' && c <= '9') && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

void Unmask(std::string& text)
{
    if (text.size() > 1 && text[0] == kMask && NeedsMask(text.substr(1)))
        text.erase(0, 1);
}

void Unmask(std::optional<std::string>& text)
{
    if (text)
        Unmask(*text);
}

}  // namespace

TParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    TParsedCommandLine parsed;
    TOptions& o = parsed.options;
    bool help = false;
    bool version = false;
    std::optional<std::string> plotSize;

    CLI::App app("chicago-storm-cli", "chicago-storm-cli");
    app.set_help_flag();  // --help prints this program's own text
    app.add_flag("--help", help);
    app.add_flag("--version", version);
    app.add_flag("--smooth", o.smooth);
    app.add_option("--dir", o.directory);
    app.add_option("--csv", o.csvPath);
    app.add_option("--swmm", o.swmmPath);
    app.add_option("--swmm-name", o.swmmName);
    app.add_flag("--swmm-inline", o.swmmInline);
    app.add_option("--plot", o.plotPath);
    app.add_option("--plot-size", plotSize);
    app.add_option("--return-periods", o.returnPeriods);
    app.add_option("--idf-table", o.idfTablePath);
    app.add_option("--step", o.stepText);
    app.add_option("--scale", o.scaleText);
    app.add_option("--start", o.startText);
    app.add_option("texts", o.texts);
    // A repeated option keeps its last value, as the shells' users expect.
    for (CLI::Option* option : app.get_options())
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    std::vector<std::string> reversed;
    reversed.reserve(args.size());
    for (auto a = args.rbegin(); a != args.rend(); ++a)
        reversed.push_back(NeedsMask(*a) ? kMask + *a : *a);
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        parsed.request = TRequest::UsageError;
        parsed.problem = e.what();
        return parsed;
    }
    for (std::string& text : o.texts)
        Unmask(text);
    Unmask(o.directory);
    for (auto* value : {&o.csvPath, &o.swmmPath, &o.swmmName, &o.plotPath, &plotSize, &o.returnPeriods,
                        &o.idfTablePath, &o.stepText, &o.scaleText, &o.startText})
        Unmask(*value);
    if (help) {
        parsed.request = TRequest::Help;
        return parsed;
    }
    if (version) {
        parsed.request = TRequest::Version;
        return parsed;
    }
    parsed.problem = CombinationProblem(o, plotSize);
    if (!parsed.problem.empty())
        parsed.request = TRequest::UsageError;
    return parsed;
}

TExportSettings ReadExportSettings(const TOptions& options, const std::string& decimalSeparator)
{
    TExportSettings settings;
    const auto number = [&](const std::optional<std::string>& text, const char* option) {
        try {
            return ParseNumberText(*text, decimalSeparator);
        } catch (const EConvertError& e) {
            throw TUsageError(std::string(option) + ": " + e.message());
        }
    };
    if (options.stepText) {
        const double step = number(options.stepText, "--step");
        // Whether T is a whole number of steps is known with T.
        std::string problem = BlockStepProblem(step, step);
        if (problem.empty() && step > 2147483647.0)
            problem = "the step must be at most 2147483647 minutes";
        if (!problem.empty())
            throw TUsageError("--step: " + problem);
        settings.step = static_cast<std::int64_t>(step);
    }
    if (options.scaleText) {
        settings.scale = number(options.scaleText, "--scale");
        const std::string problem = ScaleProblem(settings.scale);
        if (!problem.empty())
            throw TUsageError("--scale: " + problem);
    }
    if (options.startText) {
        settings.start = ParseStormTime(*options.startText);
        if (!settings.start)
            throw TUsageError("--start takes a date and time \"YYYY-MM-DD HH:MM\": '" + *options.startText + "'");
    }
    return settings;
}

void CheckExportSettings(const TExportSettings& settings, const std::string& tText,
                         const std::string& decimalSeparator)
{
    double T = 0;
    try {
        T = ParseNumberText(tText, decimalSeparator);
    } catch (const EConvertError&) {
        return;
    }
    if (settings.step > 0) {
        const std::string problem = BlockStepProblem(T, static_cast<double>(settings.step));
        if (!problem.empty())
            throw TUsageError("--step: " + problem);
    }
    if (settings.start && T >= 0 && T < 1e12 &&
        !AddMinutes(*settings.start, static_cast<std::int64_t>(T)))
        throw TUsageError("--start: a storm of " + tText + " minutes from there ends after the year 9999");
}

const char* UsageText() { return kUsage; }

std::string VersionText() { return std::string("chicago-storm-cli ") + CHICAGO_VERSION; }

}  // namespace chicago
