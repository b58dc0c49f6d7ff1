#include <optional>

#include "formula/design_table.h"
#include "generate/storm_run.h"
#include "platform/paths.h"
#include "storm/four_decimals.h"

namespace chicago {

TStormRun::TStormRun(const TExportChoice& exports, const TExportSettings& settings, std::string decimalSeparator,
                     TRunFrontEnd& frontEnd)
    : exports_(exports), settings_(settings), separator_(std::move(decimalSeparator)), frontEnd_(frontEnd)
{
}

TStormRun::TExportFiles TStormRun::ReserveExports(TFileSet& files, const std::string& exportDirectory) const
{
    TExportFiles reserved;
    const auto reserve = [&](TOutputFile*& file, const std::optional<std::string>& name) {
        if (name) {
            const std::string path = JoinPath(exportDirectory, *name);
            AsNamedExport(path, [&] { file = &files.Create(path, path); });
        }
    };
    reserve(reserved.csv, exports_.csv);
    reserve(reserved.swmm, exports_.swmm);
    if (exports_.plot) {
        frontEnd_.PreparePlotWriter();
        reserve(reserved.plot, exports_.plot);
    }
    reserve(reserved.idf, exports_.idfTable);
    if (exports_.report) {
        frontEnd_.PrepareReportWriter();
        reserve(reserved.report, exports_.report);
    }
    reserve(reserved.table, exports_.table);
    return reserved;
}

void TStormRun::WriteExports(const TExportFiles& files, const TPlannedStorm& planned, const TReportRows* reportRows,
                             const std::string& summary, const std::optional<TNegativeRain>& negativeRain) const
{
    const TGeneratedStorm& storm = planned.storm;
    const TExportRows& rows = planned.rows;
    const auto write = [&](TOutputFile* file, TExportKind kind) {
        if (file)
            AsNamedExport(file->Target(), [&] {
                WriteExport(*file, kind, storm, rows, exports_.swmmName, exports_.swmmLayout);
            });
    };
    write(files.csv, TExportKind::Csv);
    write(files.swmm, TExportKind::Swmm);
    if (TOutputFile* plot = files.plot)
        AsNamedExport(plot->Target(), [&] { plot->Write(frontEnd_.Plot(rows)); });
    write(files.idf, TExportKind::IdfTable);
    if (TOutputFile* report = files.report)
        AsNamedExport(report->Target(),
                      [&] { report->Write(frontEnd_.Report(planned, *reportRows, summary, negativeRain)); });
    if (TOutputFile* table = files.table)
        AsNamedExport(table->Target(), [&] {
            for (const std::string& line : DesignTableLines(planned.tableColumns))
                table->WriteLine(line);
        });
}

void TStormRun::Run(TPlannedStorm& planned, TPendingRun* pending)
{
    std::optional<TReportRows> reportRows;
    if (exports_.report)
        reportRows.emplace(settings_, frontEnd_.ReportStep(planned.request));

    // Every file of the run is reserved before the first byte is written:
    // each export's folder checked, its temporary made, an existing target
    // locked, the picture writer loaded; then the data files. The set is put
    // in place only once every file is complete, so a run that fails at any
    // step leaves every file as it found it; until the set is let go of, a
    // second run into the same folder finds it held.
    TFileSet own;
    TFileSet& files = pending != nullptr ? pending->files : own;
    const TExportFiles reserved = ReserveExports(files, planned.exportDirectory);
    frontEnd_.ReserveOwnFiles(files, planned);

    planned.RaiseReadFailure(frontEnd_.Messages());
    if (planned.failure)
        std::rethrow_exception(planned.failure);
    TGeneratedStorm& storm = planned.storm;
    if (reserved.report)
        AsNamedExport(reserved.report->Target(),
                      [&] { reportRows->Prepare(storm.parameters, storm.series, &planned.rows); });

    WriteDataFiles(files, planned.directory, storm, separator_);
    const TStormNumbers& typed = planned.request.numbers;
    const std::string summary = SummarySentence(typed.P.text, typed.T.text, storm.total, WritableSeparator(separator_));
    // Looked for once: the warning here and the report's page give it.
    const std::optional<TNegativeRain> negativeRain = FindNegativeRain(storm.series, storm.parameters);
    frontEnd_.WarnOfNegativeRain(negativeRain);
    planned.rows.Finish(storm);
    if (reportRows)
        reportRows->Finish(storm);
    WriteExports(reserved, planned, reportRows ? &*reportRows : nullptr, summary, negativeRain);
    frontEnd_.WriteOwnFiles(planned);
    if (pending != nullptr) {
        files.WriteOut();
        pending->summary = summary;
        return;
    }
    files.Prepare();
    frontEnd_.PrintSummary(summary);
    files.Commit();
    files.Release();
}

}  // namespace chicago
