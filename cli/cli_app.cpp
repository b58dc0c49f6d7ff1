#include "cli/cli_app.h"

#include <deque>
#include <memory>
#include <new>
#include <ostream>

#include "cli/cli_messages.h"
#include "cli/formula_option.h"
#include "cli/model_run.h"
#include "cli/option_paths.h"
#include "cli/options.h"
#include "cli/return_periods.h"
#include "cli/run_storm.h"
#include "cli/warnings.h"
#include "report_model/report_info.h"
#include "platform/errors.h"
#include "platform/last_resort.h"
#include "platform/whole_file.h"

namespace chicago {

namespace {

constexpr const char* kTryHelp = "Try 'chicago-storm-cli --help' for more information.\n";

TReportInfo ReportInfoOption(const TOptions& options)
{
    if (!options.reportInfoPath)
        return {};
    try {
        return ReadReportInfoFile(*options.reportInfoPath);
    } catch (const EReportInfo& e) {
        throw TUsageError("--report-info: " + e.message());
    } catch (const EInputReadError& e) {
        throw e.About("--report-info: ");
    }
}

// Every storm of the command, computed before the first is written; each
// plan stays where it is made. The mistakes in the arguments are found
// first, before anything is written or made: the options' values, then
// the paths, then what only the computed storms show (a period the formula
// file does not hold, a scale that makes one overflow).
std::deque<TPlannedStorm> PlanCommand(const TOptions& options, const TExportSettings& settings,
                                      TReportInfo& reportInfo, const std::string& decimalSeparator,
                                      std::ostream& err)
{
    const TStormRequest request = ReadStormRequest(StormInputOf(options, decimalSeparator), decimalSeparator);
    CheckExportSettings(settings, request.numbers.T);
    std::vector<TReturnPeriod> periods;
    std::vector<std::string> runFolders{options.directory};
    if (options.returnPeriods) {
        periods = PlanReturnPeriods(options.directory, request.periods, decimalSeparator);
        runFolders.clear();
        for (const TReturnPeriod& period : periods)
            if (!period.folder.empty())
                runFolders.push_back(period.folder);
    } else {
        periods.push_back(TReturnPeriod{request.periods.front(), options.directory});
    }
    reportInfo = ReportInfoOption(options);
    CheckRunPaths(options, runFolders);
    CheckTablePeriods(options, request, decimalSeparator);
    std::deque<TPlannedStorm> plans;
    for (const TReturnPeriod& period : periods) {
        TPlannedStorm& plan = plans.emplace_back();
        plan.request = CommandLineStorm(request, period.period, decimalSeparator);
        plan.directory = period.folder;
        if (options.returnPeriods)
            plan.exportDirectory = period.folder;
        PlanStorm(plan, ExportChoiceOf(options), settings, request, decimalSeparator);
    }
    if (!options.aAsTyped && !options.formula)
        WarnOfMmPerMinuteA(request.numbers.A, decimalSeparator, err);
    return plans;
}

// The command's storms: planned, then written; the exit status.
int RunStorms(TOptions options, const std::string& decimalSeparator, std::ostream& out, std::ostream& err)
{
    try {
        FaultPoint("cli-run");
        // The formula file first: the storms' A b c n come from it.
        if (options.formulaPath)
            options.formula = std::make_shared<const TFormulaChoice>(
                LoadFormulaOption(*options.formulaPath, options.formName.value_or("")));
        const TExportSettings settings = ReadExportSettings(options, decimalSeparator);
        TReportInfo reportInfo;
        std::deque<TPlannedStorm> plans = PlanCommand(options, settings, reportInfo, decimalSeparator, err);
        TModelRun model(options, plans, settings, decimalSeparator, err);
        TCommandLineRun frontEnd(options, settings, decimalSeparator, out, err, std::move(reportInfo));
        frontEnd.SetModel(&model);
        TStormRun run(ExportChoiceOf(options), settings, decimalSeparator, frontEnd);
        if (options.returnPeriods)
            RunReturnPeriods(plans, run, frontEnd);
        else
            run.Run(plans.front());
    } catch (const TUsageError& e) {
        err << "chicago-storm-cli: " << CommandLineText(e.text()) << '\n' << kTryHelp;
        return 2;
    } catch (const EAbort&) {
        err.flush();
        return 1;
    } catch (const EException& e) {
        err << ErrorBoxText(CommandLineText(e.text())) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << ErrorBoxText(EOutOfMemory().message()) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const std::string& decimalSeparator,
                   std::ostream& out, std::ostream& err)
{
    const TParsedCommandLine parsed = ParseCommandLine(args);
    switch (parsed.request) {
    case TRequest::UsageError:
        err << "chicago-storm-cli: " << parsed.problem << '\n' << kTryHelp;
        return 2;
    case TRequest::Help:
        out << UsageText();
        return 0;
    case TRequest::Version:
        out << VersionText() << '\n';
        return 0;
    case TRequest::Run:
        break;
    }

    if (parsed.options.inpSeriesPath)
        return PrintModelSeries(parsed.options, out, err);
    return RunStorms(parsed.options, decimalSeparator, out, err);
}

}  // namespace chicago
