#include "cli/cli_app.h"

#include <new>
#include <ostream>

#include "cli/options.h"
#include "cli/return_periods.h"
#include "cli/run_storm.h"
#include "platform/errors.h"

namespace chicago {

int RunCommandLine(const std::vector<std::string>& args, const std::string& decimalSeparator,
                   std::ostream& out, std::ostream& err)
{
    const TParsedCommandLine parsed = ParseCommandLine(args);
    switch (parsed.request) {
    case TRequest::UsageError:
        err << "chicago-storm-cli: " << parsed.problem << '\n'
            << "Try 'chicago-storm-cli --help' for more information.\n";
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
    TStormRun run(options, decimalSeparator, out, err);
    try {
        if (options.returnPeriods) {
            RunReturnPeriods(options, decimalSeparator, run);
        } else {
            const std::vector<std::string>& t = options.texts;
            run.Run({t[0], t[1], t[2], t[3], t[4], t[5], t[6]}, options.directory, "");
        }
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
