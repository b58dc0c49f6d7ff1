#include "cli/run_storm.h"

#include <cerrno>
#include <new>
#include <optional>
#include <ostream>

#include "cli/export_settings.h"
#include "cli/formula_option.h"
#include "cli/plot.h"
#include "cli/report.h"
#include "cli/warnings.h"
#include "report_model/storm_warnings.h"
#include "export/storm_export.h"
#include "export/csv_writer.h"
#include "export/idf_table_writer.h"
#include "export/swmm_writer.h"
#include "platform/errors.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "storm/four_decimals.h"

namespace chicago {

TStormRequest StormRequestOf(const TOptions& options, const TStormTexts& texts)
{
    TStormRequest request{texts, options.smooth};
    return request;
}

void TPlannedStorm::RaiseReadFailure(std::ostream& err) const
{
    if (!readFailure)
        return;
    for (const std::string& message : messages)
        err << message << '\n';
    std::rethrow_exception(readFailure);
}

void PlanStorm(TPlannedStorm& plan, const TOptions& options, const TExportSettings& settings,
               const std::string& decimalSeparator)
{
    plan.rows = TExportRows(settings);
    // The CSV adds up the running depths of the point values as it writes
    // them; whatever else the exports need (blocks, scaled values, the
    // formula check) is computed here, before anything is written.
    TStormParameters params;
    try {
        params = ReadStormParameters(plan.request.texts,
                                     [&](const std::string& message) { plan.messages.push_back(message); },
                                     decimalSeparator);
    } catch (...) {
        plan.readFailure = std::current_exception();
        return;
    }
    try {
        plan.storm = BuildStorm(params, plan.request.smoothed);
    } catch (...) {
        plan.failure = std::current_exception();
        return;
    }
    if (!options.Exports())
        return;
    const auto path = [&](const std::optional<std::string>& name) -> std::optional<std::string> {
        if (!name)
            return std::nullopt;
        return JoinPath(plan.exportDirectory, *name);
    };
    const std::optional<std::string> idf = path(options.idfTablePath);
    // The mm/h of the CSV and SWMM rows are checked too: they would
    // otherwise overflow only once the data files are written.
    const std::optional<std::string> perHour = path(options.csvPath ? options.csvPath : options.swmmPath);
    try {
        PrepareExportRows(plan.rows, plan.storm.parameters, plan.storm.series, idf ? &*idf : nullptr,
                          perHour ? &*perHour : nullptr);
        if (const std::optional<std::string> table = path(options.tablePath))
            AsNamedExport(*table, [&] {
                plan.tableColumns = DesignTableColumns(options, plan.request.texts.P, decimalSeparator);
            });
    } catch (const TUsageError&) {
        throw;
    } catch (...) {
        plan.failure = std::current_exception();
    }
}


TStormRun::TStormRun(const TOptions& options, const TExportSettings& settings, const std::string& decimalSeparator,
                     std::ostream& out, std::ostream& err, TReportInfo reportInfo)
    : options_(options), settings_(settings), separator_(decimalSeparator), out_(out), err_(err),
      reportInfo_(std::move(reportInfo))
{
}

TStormRun::TExportFiles TStormRun::ReserveExports(TFileSet& files, const std::string& exportDirectory) const
{
    TExportFiles exports;
    const auto reserve = [&](TOutputFile*& file, const std::optional<std::string>& name) {
        if (name) {
            const std::string path = JoinPath(exportDirectory, *name);
            AsNamedExport(path, [&] { file = &files.Create(path, path); });
        }
    };
    reserve(exports.csv, options_.csvPath);
    reserve(exports.swmm, options_.swmmPath);
    if (options_.plotPath) {
        PreparePlotWriter();
        reserve(exports.plot, options_.plotPath);
    }
    reserve(exports.idf, options_.idfTablePath);
    if (options_.reportPath) {
        PrepareReportWriter();
        reserve(exports.report, options_.reportPath);
    }
    reserve(exports.table, options_.tablePath);
    return exports;
}

void TStormRun::WriteExports(const TExportFiles& exports, const TPlannedStorm& planned,
                             const TReportRows* reportRows, const std::string& summary,
                             const std::optional<TNegativeRain>& negativeRain) const
{
    const TGeneratedStorm& storm = planned.storm;
    const TExportRows& rows = planned.rows;
    if (TOutputFile* csv = exports.csv)
        AsNamedExport(csv->Target(), [&] { WriteCsv(*csv, rows); });
    if (TOutputFile* swmm = exports.swmm)
        AsNamedExport(swmm->Target(), [&] {
            WriteSwmm(*swmm, storm, rows, options_.swmmName ? std::string_view(*options_.swmmName) : kDefaultSwmmName,
                      options_.swmmInline ? TSwmmLayout::Inline : TSwmmLayout::ExternalFile);
        });
    if (TOutputFile* plot = exports.plot)
        AsNamedExport(plot->Target(), [&] {
            plot->Write(RenderPlot(options_.plotFormat, rows.Intensity(), options_.plotWidth, options_.plotHeight,
                                   static_cast<int>(settings_.step)));
        });
    if (TOutputFile* idf = exports.idf)
        AsNamedExport(idf->Target(), [&] { WriteIdfTable(*idf, rows.IdfTable()); });
    if (TOutputFile* report = exports.report)
        AsNamedExport(report->Target(), [&] {
            const TStormTexts& texts = planned.request.texts;
            // The page's warnings are the ones this run gives on standard error.
            const TDesignReportModel model = BuildDesignReport(
                *reportRows, storm,
                {.texts = texts, .summary = summary, .decimalSeparator = separator_, .version = CHICAGO_VERSION,
                 .allBlocks = options_.reportAllBlocks, .info = reportInfo_,
                 .formula = ResolvedFormulaFor(options_, texts.P, separator_),
                 .mmPerMinuteA = options_.aAsTyped ? std::nullopt : FindMmPerMinuteA(texts.A, separator_),
                 .negativeRain = negativeRain});
            report->Write(RenderReportPdf(model.Report()));
        });
    if (TOutputFile* table = exports.table)
        AsNamedExport(table->Target(), [&] {
            for (const std::string& line : DesignTableLines(planned.tableColumns))
                table->WriteLine(line);
        });
}

void TStormRun::PrintSummary(const std::string& summaryText) const
{
    // The summary is the run's answer: a standard output that cannot take
    // it fails the run, before anything is put in place, rather than
    // ending it with status 0.
    std::ostream& summary = options_.WritesToStandardOutput() ? err_ : out_;
    errno = 0;
    summary << summaryText << '\n';
    summary.flush();
    if (!summary)
        RaiseInOutError(errno != 0 ? errno : EIO);
}

void TStormRun::Run(TPlannedStorm& planned, TPendingRun* pending)
{
    const TStormTexts& texts = planned.request.texts;
    std::optional<TReportRows> reportRows;
    if (options_.reportPath)
        reportRows.emplace(settings_, CheckReportSettings(settings_, texts.T, separator_, options_.reportAllBlocks));

    // Every file of the run is reserved before the first byte is written:
    // each export's folder checked, its temporary made, an existing target
    // locked, the picture writer loaded; then the data files. The set is put
    // in place only once every file is complete, so a run that fails at any
    // step leaves every file as it found it; until the set is let go of, a
    // second run into the same folder finds it held.
    TFileSet own;
    TFileSet& files = pending != nullptr ? pending->files : own;
    const TExportFiles exports = ReserveExports(files, planned.exportDirectory);

    planned.RaiseReadFailure(err_);
    if (planned.failure)
        std::rethrow_exception(planned.failure);
    TGeneratedStorm& storm = planned.storm;
    if (exports.report)
        AsNamedExport(exports.report->Target(),
                      [&] { reportRows->Prepare(storm.parameters, storm.series, &planned.rows); });

    WriteDataFiles(files, planned.directory, storm, separator_);
    const std::string summary = SummarySentence(texts.P, texts.T, storm.total, WritableSeparator(separator_));
    // Looked for once: the warning here and the report's page give it.
    const std::optional<TNegativeRain> negativeRain = FindNegativeRain(storm.series, storm.parameters);
    WarnOfNegativeRain(negativeRain, err_);
    planned.rows.Finish(storm);
    if (reportRows)
        reportRows->Finish(storm);
    WriteExports(exports, planned, reportRows ? &*reportRows : nullptr, summary, negativeRain);
    if (pending != nullptr) {
        files.WriteOut();
        pending->summary = summary;
        return;
    }
    files.Prepare();
    PrintSummary(summary);
    files.Commit();
    files.Release();
}

}  // namespace chicago
