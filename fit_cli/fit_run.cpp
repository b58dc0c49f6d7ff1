#include "fit_cli/fit_run.h"

#include <filesystem>
#include <system_error>

#include "fit/fit_failure.h"
#include "fit/frequency.h"
#include "fit_cli/fit_options.h"
#include "platform/errors.h"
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
    TWholeFile file = ReadWholeFile(name);
    if (!file.Complete())
        throw TUsageError("'" + name + "': no such file, or it cannot be read");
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
                                      {"--report", &options.report}};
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

}  // namespace

int RunFit(const std::vector<std::string>& arguments, std::string& out, std::string& err, TReportRenderer renderer)
{
    const std::string program = "chicago-storm-fit";
    TFitOptions options;
    TTable table;
    std::string frequencyText, unitText;
    TReportInfo signOff;
    try {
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
        if (!options.reportInfo.empty()) {
            try {
                signOff = ReadReportInfoFile(options.reportInfo);
            } catch (const EReportInfo& e) {
                throw TUsageError("--report-info: " + e.message());
            }
        }
        const std::string text = ReadInput(options.input);
        if (options.annualMaxima) {
            const TAnnualMaxima maxima = ParseAnnualMaxima(text, options.input);
            if (maxima.years.size() < kRecommendedYears)
                err += program + ": warning: " + options.input + " holds " + std::to_string(maxima.years.size()) +
                       " years of annual maxima; the guideline asks for at least 20 (30 preferred)\n";
            table = TableFromMaxima(maxima, options.distribution, options.periods);
            frequencyText = FrequencyText(maxima, options.distribution);
            unitText = std::string("annual maxima, ") + DistributionName(options.distribution);
        } else {
            table = ParseTable(text, *options.unit, options.input);
            unitText = UnitName(*options.unit);
        }
    } catch (const TUsageError& e) {
        err += program + ": " + e.what() + "\nTry '" + program + " --help' for more information.\n";
        return 2;
    } catch (const TFitFailure& e) {
        err += program + ": " + e.what() + "\n";
        return 1;
    }

    try {
        const TFittedForms forms = FitAll(table, options.bands);
        const TFormsPrecision precision = Precision(table, forms);
        const std::string report =
            (frequencyText.empty() ? "" : frequencyText + "\n") + PrecisionText(table, forms, precision);
        const std::string heading = "Fitted by chicago-storm-fit " CHICAGO_VERSION " from " + options.input + " (" +
                                    unitText + "), " + std::to_string(table.durations.size()) + " durations, " +
                                    std::to_string(table.periods.size()) + " return periods.";
        const std::string toml = FormulaToml(forms, options.source, heading, report);
        std::string pdf;
        if (!options.report.empty()) {
            TFitReportInput input;
            input.table = &table;
            input.forms = &forms;
            input.signOff = signOff;
            input.precision = &precision;
            input.source = options.source;
            input.tableName = options.input;
            input.unit = unitText;
            pdf = renderer(input);
        }
        // The files of the run appear together, each whole and durable,
        // or none of them.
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
        if (!options.report.empty())
            add("--report", options.report, pdf);
        if (!options.out.empty())
            add("--out", options.out, toml);
        files.Commit();
        out = options.out.empty() ? toml : report;
    } catch (const TUsageError& e) {
        err += program + ": " + e.what() + "\nTry '" + program + " --help' for more information.\n";
        return 2;
    } catch (const std::exception& e) {
        err += program + ": " + e.what() + "\n";
        return 1;
    }
    return 0;
}

}  // namespace chicago::fit
