// chicago-storm-fit: fits a city's storm-intensity formula to its table.
#include <cstdio>
#include <string>
#include <vector>

#include "fit_cli/fit_run.h"
#include "fit_cli/report_renderer.h"
#include "platform/last_resort.h"

int main(int argc, char** argv)
{
    return chicago::RunWithLastResort(
        [&] {
            std::vector<std::string> arguments(argv + 1, argv + argc);
            std::string out, err;
            const int status = chicago::fit::RunFit(arguments, out, err, chicago::fit::ReportRenderer());
            std::fwrite(out.data(), 1, out.size(), stdout);
            std::fflush(stdout);
            std::fwrite(err.data(), 1, err.size(), stderr);
            return status;
        },
        [](const std::string& line) { std::fprintf(stderr, "chicago-storm-fit: %s\n", line.c_str()); });
}
