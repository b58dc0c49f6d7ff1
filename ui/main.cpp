#include <cstdio>
#include <string>

#include "platform/last_resort.h"
#include "platform/standard_stream.h"
#include "platform/temporary_cleanup.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    chicago::OpenClosedStandardStreams();
    chicago::InstallTemporaryCleanup();
    return chicago::RunWithLastResort([&] { return chicago::RunApplication(argc, argv); },
                                      [](const std::string& line) { std::fprintf(stderr, "chicago-storm: %s\n", line.c_str()); });
}
