#include "cli/cli_app.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/exports.h"
#include "cli/plot.h"
#include "cli/recording_view.h"
#include "generate/commands.h"
#include "platform/errors.h"
#include "platform/extended.h"
#include "platform/text_file.h"
#include "storm/series.h"
#include "storm/smoothing.h"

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
    "  --plot FILE           the chart as a picture, FILE ending in .png or .svg\n"
    "  --plot-size WxH       its size in pixels (default 800x600, 16 to 8192 each)\n"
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

// The seven texts of the command line standing in for the entry fields.
class TArgumentForm : public TParameterForm {
public:
    explicit TArgumentForm(std::array<std::string, 7> texts) : texts_(std::move(texts)) {}
    std::string FieldText(TStormField field) const override { return texts_[static_cast<int>(field)]; }
    void HideParameterForm() override {}

private:
    std::array<std::string, 7> texts_;
};

struct TOptions {
    bool smooth = false;
    bool help = false;
    std::string directory;
    std::vector<std::string> texts;

    std::optional<std::string> csvPath;
    std::optional<std::string> swmmPath;
    std::optional<std::string> swmmName;
    bool swmmInline = false;
    std::optional<std::string> plotPath;
    TPlotFormat plotFormat = TPlotFormat::Png;
    std::optional<std::string> plotSize;
    int plotWidth = 800;
    int plotHeight = 600;
    std::optional<std::string> returnPeriods;

    bool Exports() const { return csvPath || swmmPath || plotPath; }
};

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
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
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
    for (const auto* path : {&options.csvPath, &options.swmmPath, &options.plotPath}) {
        if (!*path)
            continue;
        const fs::path p = where(**path, options.returnPeriods.has_value());
        for (const fs::path& t : taken)
            if (p == t)
                return "'" + **path + "' would overwrite another file of the run";
        taken.push_back(p);
    }
    return {};
}

// Reads the options; on a usage error returns false with the reason in
// problem (empty for a plain wrong count of texts).
bool ParseOptions(const std::vector<std::string>& args, TOptions& options, std::string& problem)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "--name VALUE" or "--name=VALUE"; false when a is another argument.
        const auto valued = [&](std::string_view name, std::optional<std::string>& value) {
            if (a == name) {
                if (i + 1 >= args.size()) {
                    problem = std::string(name) + " needs a value";
                    return true;
                }
                value = args[++i];
                return true;
            }
            if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
                value = a.substr(name.size() + 1);
                return true;
            }
            return false;
        };
        if (optionsEnded) {
            options.texts.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--smooth") {
            options.smooth = true;
        } else if (a == "--help") {
            options.help = true;
        } else if (a == "--dir") {
            if (i + 1 >= args.size())
                return false;
            options.directory = args[++i];
        } else if (a.rfind("--dir=", 0) == 0) {
            options.directory = a.substr(6);
        } else if (a == "--swmm-inline") {
            options.swmmInline = true;
        } else if (valued("--csv", options.csvPath) || valued("--swmm", options.swmmPath) ||
                   valued("--swmm-name", options.swmmName) || valued("--plot", options.plotPath) ||
                   valued("--plot-size", options.plotSize) ||
                   valued("--return-periods", options.returnPeriods)) {
            if (!problem.empty())
                return false;
        } else {
            options.texts.push_back(a);
        }
    }
    if (options.help)
        return true;

    if (options.swmmName) {
        problem = SwmmNameProblem(*options.swmmName);
        if (!problem.empty())
            return false;
    }
    if ((options.swmmName || options.swmmInline) && !options.swmmPath) {
        problem = "--swmm-name and --swmm-inline go with --swmm FILE";
        return false;
    }
    if (options.plotPath && !PlotFormatForPath(*options.plotPath, options.plotFormat)) {
        problem = "the --plot file must end in .png or .svg";
        return false;
    }
    if (options.plotSize) {
        if (!options.plotPath) {
            problem = "--plot-size goes with --plot FILE";
            return false;
        }
        if (!ParsePlotSize(*options.plotSize, options.plotWidth, options.plotHeight)) {
            problem = "--plot-size takes WxH, whole pixels from 16 to 8192, e.g. 800x600";
            return false;
        }
    }
    for (const auto* path : {&options.csvPath, &options.swmmPath, &options.plotPath}) {
        if (!*path)
            continue;
        if ((*path)->empty()) {
            problem = "an export needs a file name";
            return false;
        }
        if (options.returnPeriods && !IsPlainFileName(**path)) {
            problem = "with --return-periods an export is a plain file name, written into each "
                      "period's folder: '" + **path + "'";
            return false;
        }
    }
    problem = ExportClash(options);
    if (!problem.empty())
        return false;
    return options.texts.size() == (options.returnPeriods ? 6u : 7u);
}

// The return periods of the list, as typed.
std::vector<std::string> SplitPeriods(const std::string& list, const std::string& decimalSeparator)
{
    const char between = decimalSeparator.find(',') == std::string::npos ? ',' : ';';
    std::vector<std::string> periods;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = list.find(between, start);
        periods.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return periods;
        start = end + 1;
    }
}

std::string JoinPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + '/' + name;
}

// Runs every step of a generation that can fail on the values, without
// writing anything: the parameters, the series, the smoothing and the
// running total. What a run can still meet afterwards are file failures.
void CheckStorm(const std::array<std::string, 7>& texts, const TUserMessage& showMessage,
                const std::string& decimalSeparator, bool smoothed)
{
    const TStormTexts t{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]};
    const TStormParameters params = ReadStormParameters(t, showMessage, decimalSeparator);
    TRainSeries series = BuildChicagoSeries(params);
    if (smoothed)
        SmoothPeak(series, params.r, params.PeakIndex);
    double total = 0;
    for (const double v : series)
        total = ext::StoreDouble(static_cast<Extended>(total) + v);
}

class TRunner {
public:
    TRunner(const TOptions& options, const std::string& decimalSeparator, std::ostream& out,
            std::ostream& err)
        : options_(options), separator_(decimalSeparator), out_(out), err_(err)
    {
    }

    TUserMessage ShowMessage() const
    {
        return [this](const std::string& message) { err_ << message << '\n'; };
    }

    // One generation into directory, then its exports (file names joined to
    // exportDirectory), then its summary line.
    void Run(const std::array<std::string, 7>& texts, const std::string& directory,
             const std::string& exportDirectory)
    {
        TArgumentForm form(texts);
        TRecordingView view(options_.Exports());
        const TCommandEnvironment env{form, view, ShowMessage(), separator_, directory};
        if (options_.smooth)
            GenerateSmoothedRainPattern(env);
        else
            GenerateRainPattern(env);

        if (options_.Exports()) {
            TStormRecord storm;
            storm.intensities = std::move(view.points());
            storm.smoothed = options_.smooth;
            const TStormTexts t{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]};
            storm.parameters = ReadStormParameters(t, ShowMessage(), separator_);
            WriteExports(storm, exportDirectory);
        }
        // The summary is the run's answer: a standard output that cannot
        // take it fails the run rather than ending it with status 0.
        errno = 0;
        out_ << view.summary() << '\n';
        out_.flush();
        if (!out_)
            RaiseInOutError(errno != 0 ? errno : EIO);
    }

private:
    void WriteExports(const TStormRecord& storm, const std::string& directory)
    {
        if (options_.csvPath)
            WriteCsvFile(JoinPath(directory, *options_.csvPath), storm);
        if (options_.swmmPath)
            WriteSwmmFile(JoinPath(directory, *options_.swmmPath), storm,
                          options_.swmmName ? std::string_view(*options_.swmmName) : kDefaultSwmmName,
                          options_.swmmInline ? TSwmmLayout::Inline : TSwmmLayout::ExternalFile);
        if (options_.plotPath)
            WritePlotFile(JoinPath(directory, *options_.plotPath), options_.plotFormat, storm.intensities,
                          options_.plotWidth, options_.plotHeight);
    }

    const TOptions& options_;
    const std::string& separator_;
    std::ostream& out_;
    std::ostream& err_;
};

void RunSingle(const TOptions& options, TRunner& runner)
{
    std::array<std::string, 7> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = options.texts[i];
    runner.Run(texts, options.directory, "");
}

void RunReturnPeriods(const TOptions& options, const std::string& decimalSeparator, TRunner& runner)
{
    const std::vector<std::string> periods = SplitPeriods(*options.returnPeriods, decimalSeparator);
    const auto textsFor = [&](const std::string& period) {
        const std::vector<std::string>& t = options.texts;
        return std::array<std::string, 7>{t[0], t[1], t[2], t[3], period, t[4], t[5]};
    };

    // Every period is checked before the first one writes anything.
    for (const std::string& period : periods) {
        CheckStorm(textsFor(period), runner.ShowMessage(), decimalSeparator, options.smooth);
        // The number rule leaves no room for "/" unless the regional
        // separator holds one; the folder must stay a single name.
        if (period.find('/') != std::string::npos)
            throw EException("'" + period + "' cannot name a folder");
    }

    for (const std::string& period : periods) {
        const std::string folder = JoinPath(options.directory, "P" + period);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            RaiseInOutError(ec.value());
        runner.Run(textsFor(period), folder, folder);
    }
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const std::string& decimalSeparator,
                   std::ostream& out, std::ostream& err)
{
    TOptions options;
    std::string problem;
    if (!ParseOptions(args, options, problem)) {
        if (!problem.empty())
            err << "chicago-storm-cli: " << problem << '\n';
        err << kUsage;
        return 2;
    }
    if (options.help) {
        out << kUsage;
        return 0;
    }

    TRunner runner(options, decimalSeparator, out, err);
    try {
        if (options.returnPeriods)
            RunReturnPeriods(options, decimalSeparator, runner);
        else
            RunSingle(options, runner);
    } catch (const EAbort&) {
        err.flush();
        return 1;
    } catch (const EException& e) {
        err << ErrorBoxText(e.message()) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << ErrorBoxText(EOutOfMemory().message()) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace chicago
