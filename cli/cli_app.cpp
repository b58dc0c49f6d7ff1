#include "cli/cli_app.h"

#include <new>
#include <ostream>

#include "cli/option_paths.h"
#include "cli/options.h"
#include "cli/return_periods.h"
#include "cli/run_storm.h"
#include "cli/warnings.h"
#include "export/report_info.h"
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
    const std::vector<std::string>& t = options.texts;
    try {
        // Every mistake in the arguments is found before anything is
        // written or made: the options' values, then the paths.
        const TExportSettings settings = ReadExportSettings(options, decimalSeparator);
        CheckExportSettings(settings, t[options.returnPeriods ? 4 : 5], decimalSeparator);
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
        // A scale that makes a storm overflow is known only with the storm.
        if (options.returnPeriods) {
            for (const TReturnPeriod& period : periods)
                CheckScaledStorm(options, settings, PeriodTexts(options, period.text), period.folder,
                                 decimalSeparator);
        } else {
            CheckScaledStorm(options, settings, {t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, "", decimalSeparator);
        }
        if (!options.aAsTyped)
            WarnOfMmPerMinuteA(t[0], decimalSeparator, err);

        TReportInfo reportInfo;
        if (options.reportInfoPath) {
            try {
                reportInfo = ReadReportInfoFile(*options.reportInfoPath);
            } catch (const EReportInfo& e) {
                throw TUsageError("--report-info: " + e.message());
            }
        }
        TStormRun run(options, settings, decimalSeparator, out, err, std::move(reportInfo));
        if (options.returnPeriods)
            RunReturnPeriods(options, periods, decimalSeparator, run);
        else
            run.Run({t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, options.directory, "");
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
