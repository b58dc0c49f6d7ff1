#include "cli/cli_app.h"

#include <deque>
#include <memory>
#include <new>
#include <ostream>

#include "cli/cli_messages.h"
#include "cli/formula_option.h"
#include "cli/option_paths.h"
#include "cli/options.h"
#include "cli/return_periods.h"
#include "cli/run_storm.h"
#include "cli/warnings.h"
#include "export/report_info.h"
#include "platform/errors.h"
#include "platform/last_resort.h"
#include "platform/whole_file.h"

namespace chicago {

namespace {

constexpr const char* kTryHelp = "Try 'chicago-storm-cli --help' for more information.\n";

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

    TOptions options = parsed.options;
    try {
        FaultPoint("cli-run");
        // Every mistake in the arguments is found before anything is
        // written or made: the formula file, the options' values, then the
        // paths, then what only the computed storms show (a period the
        // formula file does not hold, a scale that makes one overflow).
        if (options.formulaPath)
            options.formula = std::make_shared<const TFormulaChoice>(
                LoadFormulaOption(*options.formulaPath, options.formName.value_or("")));
        const TExportSettings settings = ReadExportSettings(options, decimalSeparator);
        CheckExportSettings(settings, options.texts[options.texts.size() - 2], decimalSeparator);
        std::vector<TReturnPeriod> periods;
        std::vector<std::string> runFolders{options.directory};
        if (options.returnPeriods) {
            periods = PlanReturnPeriods(options, decimalSeparator);
            runFolders.clear();
            for (const TReturnPeriod& period : periods)
                if (!period.folder.empty())
                    runFolders.push_back(period.folder);
        }
        TReportInfo reportInfo;
        if (options.reportInfoPath) {
            try {
                reportInfo = ReadReportInfoFile(*options.reportInfoPath);
            } catch (const EReportInfo& e) {
                throw TUsageError("--report-info: " + e.message());
            } catch (const EInputReadError& e) {
                throw e.About("--report-info: ");
            }
        }
        CheckRunPaths(options, runFolders);
        // Every storm of the command is computed before the first is
        // written; each plan stays where it is made.
        std::deque<TPlannedStorm> plans;
        if (options.returnPeriods) {
            for (const TReturnPeriod& period : periods) {
                CheckTablePeriods(options, period.text, decimalSeparator);
                TPlannedStorm& plan = plans.emplace_back();
                plan.request = StormRequestOf(options, PeriodTexts(options, period.text, decimalSeparator));
                plan.directory = period.folder;
                plan.exportDirectory = period.folder;
                PlanStorm(plan, options, settings, decimalSeparator);
            }
        } else {
            CheckTablePeriods(options, options.texts[options.texts.size() - 3], decimalSeparator);
            TPlannedStorm& plan = plans.emplace_back();
            plan.request = StormRequestOf(options, StormTexts(options, decimalSeparator));
            plan.directory = options.directory;
            PlanStorm(plan, options, settings, decimalSeparator);
        }
        if (!options.aAsTyped && !options.formula)
            WarnOfMmPerMinuteA(options.texts[0], decimalSeparator, err);

        TStormRun run(options, settings, decimalSeparator, out, err, std::move(reportInfo));
        if (options.returnPeriods)
            RunReturnPeriods(plans, run, err);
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

}  // namespace chicago
