#include "cli/run_storm.h"

#include <cerrno>
#include <new>
#include <optional>
#include <ostream>

#include "export/storm_export.h"
#include "export/writers.h"
#include "cli/plot.h"
#include "cli/report.h"
#include "cli/warnings.h"
#include "generate/commands.h"
#include "generate/result_view.h"
#include "platform/errors.h"
#include "platform/export_file.h"
#include "platform/text_file.h"

namespace chicago {

namespace {

// The seven texts of the command line standing in for the entry fields.
class TArgumentForm : public TParameterForm {
public:
    explicit TArgumentForm(const TStormTexts7& texts) : texts_(texts) {}
    std::string FieldText(TStormField field) const override { return texts_[static_cast<int>(field)]; }
    void HideParameterForm() override {}

private:
    const TStormTexts7& texts_;
};

// The result window of the command line: only the summary line is shown.
class TConsoleView : public TResultView {
public:
    void SetGridRowCount(std::int32_t) override {}
    void SetGridCell(std::int32_t, std::int32_t, std::string_view) override {}
    void AddChartPoint(double, double) override {}
    void SetSummaryText(std::string_view text) override { summary_ = text; }
    void ShowResultForm() override {}
    void ClearChart() override {}

    const std::string& summary() const { return summary_; }

private:
    std::string summary_;
};

}  // namespace

TStormRun::TStormRun(const TOptions& options, const TExportSettings& settings, const std::string& decimalSeparator,
                     std::ostream& out, std::ostream& err)
    : options_(options), settings_(settings), separator_(decimalSeparator), out_(out), err_(err)
{
}

TUserMessage TStormRun::ShowMessage() const
{
    return [this](const std::string& message) { err_ << message << '\n'; };
}

void TStormRun::Run(const TStormTexts7& texts, const std::string& directory,
                    const std::string& exportDirectory, TPendingRun* pending)
{
    std::optional<TReportRows> reportRows;
    if (options_.reportPath)
        reportRows.emplace(settings_, CheckReportSettings(settings_, texts[static_cast<int>(TStormField::T)],
                                                          separator_, options_.reportAllBlocks));

    // Every file of the run is reserved before the first byte is written:
    // each export's folder checked, its temporary made, an existing target
    // locked, the picture writer loaded; then the data files. The set is put
    // in place only once every file is complete, so a run that fails at any
    // step leaves every file as it found it; until the set is let go of, a
    // second run into the same folder finds it held.
    TFileSet own;
    TFileSet& files = pending != nullptr ? pending->files : own;
    TExportFile *csv = nullptr, *swmm = nullptr, *plot = nullptr, *idf = nullptr, *report = nullptr;
    const auto reserve = [&](TExportFile*& file, const std::optional<std::string>& name) {
        if (name) {
            const std::string path = JoinPath(exportDirectory, *name);
            AsNamedExport(path, [&] { file = &files.Create(path, path); });
        }
    };
    reserve(csv, options_.csvPath);
    reserve(swmm, options_.swmmPath);
    if (options_.plotPath) {
        PreparePlotWriter();
        reserve(plot, options_.plotPath);
    }
    reserve(idf, options_.idfTablePath);
    if (options_.reportPath) {
        PrepareReportWriter();
        reserve(report, options_.reportPath);
    }

    TArgumentForm form(texts);
    TConsoleView view;
    TCommandEnvironment env{form, view, ShowMessage(), separator_, directory};
    TExportRows rows(settings_);
    if (options_.Exports()) {
        // The running depths of the point values come from the generation
        // itself; whatever else the exports need (blocks, scaled values, the
        // formula check) is computed before the first data file.
        env.keepDepths = options_.csvPath && !rows.Blocks() && settings_.scale == 1;
        env.beforeFiles = [&](const TStormParameters& params, const TRainSeries& series) {
            // The mm/h of the CSV and SWMM rows are checked too: they would
            // otherwise overflow only once the data files are written.
            PrepareExportRows(rows, params, series, idf ? &idf->Target() : nullptr,
                              csv ? &csv->Target() : swmm ? &swmm->Target() : nullptr);
            if (report)
                AsNamedExport(report->Target(), [&] { reportRows->Prepare(params, series, &rows); });
        };
    }
    env.files = &files;
    const TGeneratedStorm storm = GenerateStorm(env, options_.smooth);
    WarnOfNegativeRain(storm, err_);
    rows.Finish(storm);
    if (reportRows)
        reportRows->Finish(storm);

    if (csv)
        AsNamedExport(csv->Target(), [&] { WriteCsv(*csv, rows); });
    if (swmm)
        AsNamedExport(swmm->Target(), [&] {
            WriteSwmm(*swmm, storm, rows, options_.swmmName ? std::string_view(*options_.swmmName) : kDefaultSwmmName,
                      options_.swmmInline ? TSwmmLayout::Inline : TSwmmLayout::ExternalFile);
        });
    if (plot)
        AsNamedExport(plot->Target(), [&] {
            plot->Write(RenderPlot(options_.plotFormat, rows.Intensity(), options_.plotWidth, options_.plotHeight,
                                   static_cast<int>(settings_.step)));
        });
    if (idf)
        AsNamedExport(idf->Target(), [&] { WriteIdfTable(*idf, rows.IdfTable()); });
    if (report)
        AsNamedExport(report->Target(), [&] {
            report->Write(
                RenderReport(*reportRows, storm, texts, view.summary(), separator_, options_.reportAllBlocks));
        });
    if (pending != nullptr) {
        files.WriteOut();
        pending->summary = view.summary();
        return;
    }
    files.Prepare();
    WriteSummary(view.summary());
    files.Commit();
    files.Release();
}

void TStormRun::WriteSummary(const std::string& summary)
{
    // The summary is the run's answer: a standard output that cannot take
    // it fails the run, before anything is put in place, rather than
    // ending it with status 0. When an export goes to standard output, the
    // summary goes to standard error.
    std::ostream& stream = options_.WritesToStandardOutput() ? err_ : out_;
    errno = 0;
    stream << summary << '\n';
    stream.flush();
    if (!stream)
        RaiseInOutError(errno != 0 ? errno : EIO);
}

}  // namespace chicago
