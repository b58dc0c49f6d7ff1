#include "cli/run_storm.h"

#include <cerrno>
#include <ostream>

#include "cli/plot.h"
#include "cli/report.h"
#include "cli/warnings.h"
#include "report_model/storm_warnings.h"
#include "export/storm_pattern.h"
#include "export/swmm_writer.h"
#include "platform/errors.h"

namespace chicago {

namespace {

// The summary sentence in English, as the windows give it in English:
// "P = 10 years, T = 120 minutes, total 126.7397 mm.", its pieces as the
// sentence holds them (the typed P and T, which are number texts, and the
// total).
std::string EnglishSummary(const std::string& chinese)
{
    const std::string head = "重现期", period = "年，降雨历时", duration = "分钟，累计雨量为", tail = "毫米.";
    const std::size_t p = chinese.find(period);
    const std::size_t t = chinese.rfind(duration);
    if (chinese.rfind(head, 0) != 0 || p == std::string::npos || t == std::string::npos || t < p ||
        chinese.size() < tail.size() || chinese.compare(chinese.size() - tail.size(), tail.size(), tail) != 0)
        return chinese;
    const std::size_t totalAt = t + duration.size();
    return "P = " + chinese.substr(head.size(), p - head.size()) + " years, T = " +
           chinese.substr(p + period.size(), t - p - period.size()) + " minutes, total " +
           chinese.substr(totalAt, chinese.size() - tail.size() - totalAt) + " mm.";
}

}  // namespace

TExportChoice ExportChoiceOf(const TOptions& options)
{
    TExportChoice exports{options.csvPath,      options.swmmPath,   options.plotPath,
                          options.idfTablePath, options.reportPath, options.tablePath};
    if (options.swmmName)
        exports.swmmName = *options.swmmName;
    else if (options.patternText)
        if (const std::optional<TStormPattern> pattern = PatternNamed(*options.patternText))
            exports.swmmName = std::string(DefaultSwmmName(*pattern));
    exports.swmmLayout = options.swmmInline ? TSwmmLayout::Inline : TSwmmLayout::ExternalFile;
    exports.model = options.intoInpPath;
    return exports;
}

TCommandLineRun::TCommandLineRun(const TOptions& options, const TExportSettings& settings,
                                 const std::string& decimalSeparator, std::ostream& out, std::ostream& err,
                                 TReportInfo reportInfo)
    : options_(options), settings_(settings), separator_(decimalSeparator), out_(out), err_(err),
      reportInfo_(std::move(reportInfo))
{
}

void TCommandLineRun::PreparePlotWriter() { chicago::PreparePlotWriter(); }

void TCommandLineRun::PrepareReportWriter() { chicago::PrepareReportWriter(); }

std::int64_t TCommandLineRun::ReportStep(const TRequestedStorm& storm)
{
    return CheckReportSettings(settings_, storm.numbers.T, options_.reportAllBlocks);
}

std::string TCommandLineRun::Plot(const TExportRows& rows)
{
    return RenderPlot(options_.plotFormat, rows.Intensity(), options_.plotWidth, options_.plotHeight,
                      static_cast<int>(settings_.step), options_.language.value_or(TLanguage::Chinese));
}

std::string TCommandLineRun::Report(const TPlannedStorm& planned, const TReportRows& rows,
                                    const std::string& summary, const std::optional<TNegativeRain>& negativeRain)
{
    const TGeneratedStorm& storm = planned.storm;
    const TRequestedStorm& request = planned.request;
    // The page's warnings are the ones this run gives on standard error.
    const TDesignReportModel model = BuildDesignReport(
        rows, storm,
        {.texts = request.Texts(), .summary = summary, .decimalSeparator = separator_, .version = CHICAGO_VERSION,
         .allBlocks = options_.reportAllBlocks, .info = reportInfo_, .formula = request.formula,
         .mmPerMinuteA = options_.aAsTyped ? std::nullopt : FindMmPerMinuteA(request.numbers.A, separator_),
         .negativeRain = negativeRain});
    return RenderReportPdf(model.Report());
}

void TCommandLineRun::WarnOfNegativeRain(const std::optional<TNegativeRain>& found)
{
    chicago::WarnOfNegativeRain(found, err_);
}

void TCommandLineRun::ReserveOwnFiles(TFileSet& files, const TPlannedStorm& planned)
{
    if (model_)
        model_->Reserve(files, planned);
}

void TCommandLineRun::WriteOwnFiles(const TPlannedStorm& planned)
{
    if (model_)
        model_->Write(planned);
}

void TCommandLineRun::PrintSummary(const std::string& summaryText)
{
    // The summary is the run's answer: a standard output that cannot take
    // it fails the run, before anything is put in place, rather than
    // ending it with status 0.
    std::ostream& summary = options_.WritesToStandardOutput() ? err_ : out_;
    errno = 0;
    // In English only where --lang asks for it: the sentence is the run's
    // answer, the same in every locale.
    summary << (options_.language == TLanguage::English ? EnglishSummary(summaryText) : summaryText) << '\n';
    if (model_)
        for (const std::string& line : model_->TakeChanges())
            summary << line << '\n';
    summary.flush();
    if (!summary)
        RaiseInOutError(errno != 0 ? errno : EIO);
}

}  // namespace chicago
