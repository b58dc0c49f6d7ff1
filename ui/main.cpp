#include "platform/standard_stream.h"
#include "platform/temporary_cleanup.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    chicago::OpenClosedStandardStreams();
    chicago::InstallTemporaryCleanup();
    return chicago::RunApplication(argc, argv);
}
