#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "platform/last_resort.h"
#include "platform/regional.h"
#include "platform/standard_stream.h"
#include "platform/temporary_cleanup.h"

int main(int argc, char** argv)
{
    chicago::OpenClosedStandardStreams();
    chicago::InstallTemporaryCleanup();
    std::ios::sync_with_stdio(false);
    return chicago::RunWithLastResort(
        [&] {
            const std::vector<std::string> args(argv + 1, argv + argc);
            return chicago::RunCommandLine(args, chicago::RegionalDecimalSeparator(), std::cout, std::cerr);
        },
        [](const std::string& line) { std::cerr << "chicago-storm-cli: " << line << std::endl; });
}
