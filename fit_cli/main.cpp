// chicago-storm-fit: fits a city's storm-intensity formula to its table.
#include <cstdio>
#include <string>
#include <vector>

#include "fit_cli/fit_run.h"
#include "fit_cli/report_renderer.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string out, err;
    const int status = chicago::fit::RunFit(arguments, out, err, chicago::fit::ReportRenderer());
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}
