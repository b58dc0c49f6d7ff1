#include "platform/output_file.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    chicago::OpenClosedStandardStreams();
    chicago::InstallTemporaryCleanup();
    return chicago::RunApplication(argc, argv);
}
