// chicago-storm-fit on Windows: the arguments as UTF-16, turned into UTF-8;
// the output is UTF-8, and so is the console's code page while it runs.
#include <string>
#include <vector>

#include "fit_cli/fit_run.h"
#include "fit_cli/report_renderer.h"
#include "platform/console_win.h"
#include "platform/last_resort.h"
#include "platform/wide_text_win.h"

int wmain(int argc, wchar_t** argv)
{
    return chicago::RunWithLastResort(
        [&] {
            std::vector<std::string> arguments;
            for (int k = 1; k < argc; ++k)
                arguments.push_back(chicago::Utf8FromWideReplacing(argv[k]));
            std::string out, err;
            const int status = chicago::fit::RunFit(arguments, out, err, chicago::fit::ReportRenderer());
            chicago::WriteUtf8Output(out, err);
            return status;
        },
        [](const std::string& line) { chicago::WriteUtf8Output({}, "chicago-storm-fit: " + line + "\n"); });
}
