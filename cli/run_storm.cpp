#include "cli/run_storm.h"

#include <cerrno>
#include <new>
#include <optional>
#include <ostream>

#include "cli/exports.h"
#include "cli/plot.h"
#include "cli/warnings.h"
#include "generate/commands.h"
#include "generate/result_view.h"
#include "platform/errors.h"
#include "platform/export_file.h"
#include "platform/file_hold.h"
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

// Runs one step of an export; a failure names the export: "storm.csv: Disk full".
template <class Step>
void AsExport(const std::string& path, Step&& step)
{
    try {
        step();
    } catch (const EAbort&) {
        throw;
    } catch (const EInOutError& e) {
        throw EInOutError(e.code(), path + ": " + e.message());
    } catch (const EException& e) {
        throw EException(path + ": " + e.message());
    } catch (const std::bad_alloc&) {
        throw EException(path + ": " + EOutOfMemory().message());
    }
}

}  // namespace

std::string JoinPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + '/' + name;
}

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
                    const std::string& exportDirectory)
{
    // The data files stay locked from their creation until every export is
    // complete, so that another run in the same folder can neither empty
    // them meanwhile nor mix its files with this run's. The hold is made
    // first and so let go of last, after the exports.
    TFileHold hold;

    // Every export is reserved before the first data file is created: its
    // folder checked, its temporary made, an existing target locked, the
    // picture writer loaded. An export that cannot be written then stops
    // the run with the data files untouched.
    TExportFile csv, swmm, plot, idf;
    const auto reserve = [&](TExportFile& file, const std::optional<std::string>& name) {
        if (name)
            AsExport(JoinPath(exportDirectory, *name), [&] { file.Create(JoinPath(exportDirectory, *name)); });
    };
    reserve(csv, options_.csvPath);
    reserve(swmm, options_.swmmPath);
    if (options_.plotPath) {
        PreparePlotWriter();
        reserve(plot, options_.plotPath);
    }
    reserve(idf, options_.idfTablePath);

    TArgumentForm form(texts);
    TConsoleView view;
    TCommandEnvironment env{form, view, ShowMessage(), separator_, directory};
    TExportStorm rows(settings_);
    if (options_.Exports()) {
        // The running depths of the point values come from the generation
        // itself; whatever else the exports need (blocks, scaled values, the
        // formula check) is computed before the first data file.
        env.keepDepths = options_.csvPath && !rows.Blocks() && settings_.scale == 1;
        env.beforeFiles = [&](const TStormParameters& params, const TRainSeries& series) {
            PrepareScaledRows(rows, [&](TExportStorm& r) {
                r.Prepare(params, series);
                if (options_.idfTablePath)
                    AsExport(idf.Target(), [&] { r.PrepareIdfTable(params, series); });
                // The mm/h of the CSV and SWMM rows, which would otherwise
                // overflow only once the data files are written.
                if (csv.IsOpen() || swmm.IsOpen())
                    AsExport(csv.IsOpen() ? csv.Target() : swmm.Target(), [&] {
                        CheckPerHourRange(r.Blocks() || r.settings().scale != 1 ? r.Intensity() : series);
                    });
            });
        };
    }
    env.hold = &hold;
    const TGeneratedStorm storm = GenerateStorm(env, options_.smooth);
    WarnOfNegativeRain(storm, err_);
    rows.Finish(storm);

    if (options_.csvPath)
        AsExport(csv.Target(), [&] {
            WriteCsv(csv, rows);
            csv.Commit();
        });
    if (options_.swmmPath)
        AsExport(swmm.Target(), [&] {
            WriteSwmm(swmm, storm, rows, options_.swmmName ? std::string_view(*options_.swmmName) : kDefaultSwmmName,
                      options_.swmmInline ? TSwmmLayout::Inline : TSwmmLayout::ExternalFile);
            swmm.Commit();
        });
    if (options_.plotPath)
        AsExport(plot.Target(), [&] {
            plot.Write(RenderPlot(options_.plotFormat, rows.Intensity(), options_.plotWidth, options_.plotHeight,
                                  static_cast<int>(settings_.step)));
            plot.Commit();
        });
    if (options_.idfTablePath)
        AsExport(idf.Target(), [&] {
            WriteIdfTable(idf, rows.IdfTable());
            idf.Commit();
        });
    hold.Release();

    // The summary is the run's answer: a standard output that cannot take
    // it fails the run rather than ending it with status 0.
    errno = 0;
    out_ << view.summary() << '\n';
    out_.flush();
    if (!out_)
        RaiseInOutError(errno != 0 ? errno : EIO);
}

}  // namespace chicago
