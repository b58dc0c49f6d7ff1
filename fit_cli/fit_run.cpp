#include "fit_cli/fit_run.h"

#include <filesystem>
#include <system_error>

#include "fit/bootstrap.h"
#include "fit/fit_failure.h"
#include "fit/frequency.h"
#include "fit_cli/fit_options.h"
#include "platform/errors.h"
#include "platform/last_resort.h"
#include "platform/output_file.h"
#include "platform/usage_error.h"
#include "platform/whole_file.h"

namespace chicago::fit {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string ReadInput(const std::string& name)
{
    const fs::path path = PathOf(name);
    std::error_code error;
    if (fs::is_directory(path, error))
        throw TUsageError("'" + name + "' is a folder, not a table");
    TWholeFile file = ReadWholeFile(name, TInputKind::Table);
    switch (file.fault) {
    case TReadFault::None: break;
    case TReadFault::Open: throw TUsageError("'" + name + "': no such file, or it cannot be read");
    case TReadFault::NotRegular: throw TUsageError("'" + name + "' is " + file.problem + ", not a table");
    case TReadFault::TooLarge:
        throw TUsageError("'" + name + "': a table is at most " + MostBytesText(TInputKind::Table));
    case TReadFault::Read: RaiseReadError(file, name);
    }
    return std::move(file.bytes);
}

// An output's folder must exist, the output must not be a folder, and no
// two files of the run may be the same.
void CheckOutputs(const TFitOptions& options)
{
    struct TNamed {
        const char* option;
        const std::string* name;
    };
    const std::vector<TNamed> outputs{{"--out", &options.out}, {"--table-out", &options.tableOut},
                                      {"--report", &options.report}, {"--samples", &options.records.samples}};
    std::vector<std::pair<std::string, fs::path>> seen{{options.input, fs::absolute(PathOf(options.input))}};
    for (const TNamed& output : outputs) {
        if (output.name->empty())
            continue;
        const std::string& name = *output.name;
        const fs::path path = fs::absolute(PathOf(name));
        std::error_code error;
        const fs::path folder = path.parent_path();
        if (!fs::is_directory(folder, error))
            throw TUsageError(std::string(output.option) + " '" + name + "': its folder '" +
                              reinterpret_cast<const char*>(folder.u8string().c_str()) + "' does not exist");
        if (fs::is_directory(path, error))
            throw TUsageError(std::string(output.option) + " '" + name + "' is a folder");
        for (const auto& [other, otherPath] : seen) {
            const bool same = fs::exists(path, error) && fs::exists(otherPath, error)
                                  ? fs::equivalent(path, otherPath, error)
                                  : path.lexically_normal() == otherPath.lexically_normal();
            if (same)
                throw TUsageError(std::string(output.option) + " '" + name + "' is the same file as '" + other + "'");
        }
        seen.emplace_back(name, path);
    }
}

// What the run fits, read once its options are good.
struct TFitInput {
    TTable table;
    std::string frequencyText, unitText;
    TReportInfo signOff;
    TRecordAnalysis records;  // with --records
};

// A rain record made into the table, with its samples, curves, r and
// (with --bootstrap) the band.
void ReadRecordInput(const TFitOptions& options, const std::string& program, std::string& err, TFitInput& input)
{
    const TRecordRequest& request = options.records.request;
    input.records = AnalyseRecord(request);
    for (const std::string& warning : input.records.warnings)
        err += program + ": warning: " + warning + "\n";
    if (request.bootstrap > 0)
        input.records.band = Bootstrap(input.records, static_cast<std::size_t>(request.bootstrap));
    input.table = input.records.table;
    input.frequencyText = RecordText(input.records) + BandText(input.records);
    input.unitText = "rain record, " + SamplingName(request.sampling) + ", " + CurveName(request.curve) + " by " +
                     EstimateName(request.estimate);
}

// The sign-off, then the table or the annual maxima made into one; a
// warning for too few years goes to err.
TFitInput ReadFitInput(const TFitOptions& options, const std::string& program, std::string& err)
{
    TFitInput input;
    if (!options.reportInfo.empty()) {
        try {
            input.signOff = ReadReportInfoFile(options.reportInfo);
        } catch (const EReportInfo& e) {
            throw TUsageError("--report-info: " + e.message());
        } catch (const EInputReadError& e) {
            throw e.About("--report-info: ");
        }
    }
    if (options.records.given) {
        ReadRecordInput(options, program, err, input);
        return input;
    }
    const std::string text = ReadInput(options.input);
    if (options.annualMaxima) {
        const TAnnualMaxima maxima = ParseAnnualMaxima(text, options.input);
        if (maxima.years.size() < kRecommendedYears)
            err += program + ": warning: " + options.input + " holds " + std::to_string(maxima.years.size()) +
                   " years of annual maxima; the guideline asks for at least 20 (30 preferred)\n";
        input.table = TableFromMaxima(maxima, options.distribution, options.periods);
        input.frequencyText = FrequencyText(maxima, options.distribution);
        input.unitText = std::string("annual maxima, ") + DistributionName(options.distribution);
    } else {
        input.table = ParseTable(text, *options.unit, options.input);
        input.unitText = UnitName(*options.unit);
    }
    return input;
}

// The formula file names who published its formula, as the main program's
// reading of it asks: a usage error, after the table's own, before the fit.
void CheckSourceNamed(const TFormulaFileSource& source)
{
    if (source.city.find_first_not_of(" \t") == std::string::npos ||
        source.authority.find_first_not_of(" \t") == std::string::npos)
        throw TUsageError("--city and --authority are required: the formula file's [source] names who "
                          "published the table");
}

// Fits the forms and writes the run's files; out is what goes to standard
// output (the formula file without --out, else the precision report).
void FitAndWrite(const TFitOptions& options, const TFitInput& input, TReportRenderer renderer, std::string& out)
{
    const TTable& table = input.table;
    const TFittedForms forms = FitAll(table, options.bands);
    const TFormsPrecision precision = Precision(table, forms);
    const std::string report =
        (input.frequencyText.empty() ? "" : input.frequencyText + "\n") + PrecisionText(table, forms, precision);
    const std::string heading = "Fitted by chicago-storm-fit " CHICAGO_VERSION " from " + options.input + " (" +
                                input.unitText + "), " + std::to_string(table.durations.size()) + " durations, " +
                                std::to_string(table.periods.size()) + " return periods.";
    TFormulaFileSource source = options.source;
    if (options.records.given)
        source.peakRatio = PeakRatioBasis(input.records);
    const std::string toml = FormulaToml(forms, source, heading, report);
    std::string pdf;
    if (!options.report.empty()) {
        TFitReportInput page;
        page.table = &table;
        page.forms = &forms;
        page.signOff = input.signOff;
        page.precision = &precision;
        page.source = options.source;
        page.tableName = options.input;
        page.unit = input.unitText;
        if (options.records.given) {
            page.records = &input.records;
            page.station = options.records.station;
        }
        pdf = renderer(page);
    }
    // The files of the run appear together, each whole and durable, or
    // none of them.
    TFileSet files;
    const auto add = [&](const char* option, const std::string& name, const std::string& bytes) {
        const std::string label = std::string(option) + " '" + name + "'";
        try {
            files.Create(name, label).Write(bytes);
        } catch (const EException& e) {
            throw std::runtime_error(label + ": " + e.message());
        }
    };
    if (!options.tableOut.empty())
        add("--table-out", options.tableOut, TableCsv(table));
    if (!options.records.samples.empty())
        add("--samples", options.records.samples, SamplesCsv(input.records));
    if (!options.report.empty())
        add("--report", options.report, pdf);
    if (!options.out.empty())
        add("--out", options.out, toml);
    files.Commit();
    out = options.out.empty() ? toml : report;
}

}  // namespace

int RunFit(const std::vector<std::string>& arguments, std::string& out, std::string& err, TReportRenderer renderer)
{
    const std::string program = "chicago-storm-fit";
    const std::string tryHelp = "\nTry '" + program + " --help' for more information.\n";
    TFitOptions options;
    TFitInput input;
    try {
        FaultPoint("fit-run");
        options = ParseFitOptions(arguments);
        if (options.help) {
            out = FitUsageText();
            return 0;
        }
        if (options.version) {
            out = program + " " CHICAGO_VERSION "\n";
            return 0;
        }
        if (!options.report.empty() && renderer == nullptr)
            throw TUsageError("--report: this build has no Qt and makes no report pages");
        CheckOutputs(options);
        input = ReadFitInput(options, program, err);
        CheckSourceNamed(options.source);
    } catch (const TUsageError& e) {
        err += program + ": " + e.what() + tryHelp;
        return 2;
    } catch (const TFitFailure& e) {
        err += program + ": " + e.what() + "\n";
        return 1;
    } catch (const EInOutError& e) {
        // A file the system could not read: an input's (EInputReadError)
        // or a rain record's.
        err += program + ": " + e.message() + "\n";
        return 1;
    }

    try {
        FitAndWrite(options, input, renderer, out);
    } catch (const TUsageError& e) {
        err += program + ": " + e.what() + tryHelp;
        return 2;
    } catch (const std::exception& e) {
        err += program + ": " + e.what() + "\n";
        return 1;
    }
    return 0;
}

}  // namespace chicago::fit
