#include "cli/cli_app.h"

#include <deque>
#include <new>
#include <ostream>

#include "cli/option_paths.h"
#include "cli/options.h"
#include "cli/return_periods.h"
#include "cli/run_storm.h"
#include "cli/warnings.h"
#include "platform/errors.h"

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

    const TOptions& options = parsed.options;
    try {
        // Every mistake in the arguments is found before anything is
        // written or made: the options' values, then the paths, then what
        // only the computed storms show (a scale that makes one overflow).
        const TExportSettings settings = ReadExportSettings(options, decimalSeparator);
        const TStormTexts texts = options.returnPeriods ? PeriodTexts(options, "") : StormTexts(options);
        CheckExportSettings(settings, texts.T, decimalSeparator);
        std::vector<TReturnPeriod> periods;
        std::vector<std::string> runFolders{options.directory};
        if (options.returnPeriods) {
            periods = PlanReturnPeriods(options, decimalSeparator);
            runFolders.clear();
            for (const TReturnPeriod& period : periods)
                if (!period.folder.empty())
                    runFolders.push_back(period.folder);
        }
        CheckRunPaths(options, runFolders);
        // Every storm of the command is computed before the first is
        // written; each plan stays where it is made.
        std::deque<TPlannedStorm> plans;
        if (options.returnPeriods) {
            for (const TReturnPeriod& period : periods) {
                TPlannedStorm& plan = plans.emplace_back();
                plan.request = StormRequestOf(options, PeriodTexts(options, period.text));
                plan.directory = period.folder;
                plan.exportDirectory = period.folder;
                PlanStorm(plan, options, settings, decimalSeparator);
            }
        } else {
            TPlannedStorm& plan = plans.emplace_back();
            plan.request = StormRequestOf(options, texts);
            plan.directory = options.directory;
            PlanStorm(plan, options, settings, decimalSeparator);
        }
        if (!options.aAsTyped)
            WarnOfMmPerMinuteA(texts.A, decimalSeparator, err);

        TStormRun run(options, settings, decimalSeparator, out, err);
        if (options.returnPeriods)
            RunReturnPeriods(plans, run, err);
        else
            run.Run(plans.front());
    } catch (const TUsageError& e) {
        err << "chicago-storm-cli: " << e.message() << '\n' << kTryHelp;
        return 2;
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
