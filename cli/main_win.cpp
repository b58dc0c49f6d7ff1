// The Windows program: the arguments arrive as UTF-16 and are turned into
// UTF-8 once, here; the file layer turns paths back into UTF-16.
#include <ostream>
#include <string>
#include <vector>

#include "platform/export_file.h"

#include "cli/cli_app.h"
#include "cli/regional.h"
#include "cli/standard_stream_win.h"
#include "platform/wide_text_win.h"

#include <windows.h>

namespace {

// The numbers are computed in the x87's full 64-bit precision, which a
// Windows start-up may have set lower; set it, leaving the rest as found.
void UseFullExtendedPrecision()
{
    unsigned short control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>(control | 0x0300);
    __asm__ __volatile__("fldcw %0" : : "m"(control));
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    UseFullExtendedPrecision();
    chicago::InstallTemporaryCleanup();
    chicago::TStandardStreamBuf outBuffer(STD_OUTPUT_HANDLE), errBuffer(STD_ERROR_HANDLE);
    std::ostream out(&outBuffer), err(&errBuffer);

    std::vector<std::string> args;
    args.reserve(argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    for (int i = 1; i < argc; ++i) {
        std::string arg;
        if (!chicago::Utf8FromWide(argv[i], arg)) {
            err << "chicago-storm-cli: argument " << i << " is no valid Unicode text\n"
                << "Try 'chicago-storm-cli --help' for more information.\n";
            err.flush();
            return 2;
        }
        args.push_back(std::move(arg));
    }
    const int status = chicago::RunCommandLine(args, chicago::RegionalDecimalSeparator(), out, err);
    out.flush();
    err.flush();
    return status;
}
