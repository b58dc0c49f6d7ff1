// The Windows program: the arguments arrive as UTF-16 and are turned into
// UTF-8 once, here; the file layer turns paths back into UTF-16.
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "platform/console_win.h"
#include "platform/last_resort.h"
#include "platform/regional.h"
#include "platform/standard_stream_win.h"
#include "platform/temporary_cleanup.h"
#include "platform/wide_text_win.h"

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

int Run(int argc, wchar_t** argv)
{
    UseFullExtendedPrecision();
    chicago::InstallTemporaryCleanup();
    chicago::TStandardStreamBuf outBuffer(chicago::TStandardStream::Output), errBuffer(chicago::TStandardStream::Error);
    std::ostream out(&outBuffer), err(&errBuffer);

    // Double-clicked: the help, kept on the screen until Enter is pressed,
    // instead of a usage error in a window that closes at once.
    if (argc <= 1 && chicago::HasOwnConsoleWindow()) {
        const int status = chicago::RunCommandLine({"--help"}, chicago::RegionalDecimalSeparator(), out, err);
        out << "\n" << "在命令提示符或 PowerShell 中带参数运行本程序。按 Enter 键关闭此窗口。\n"
            << "Run this program with its parameters from cmd or PowerShell. Press Enter to close this window.\n";
        out.flush();
        err.flush();
        chicago::WaitForEnter();
        return status;
    }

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

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    return chicago::RunWithLastResort([&] { return Run(argc, argv); }, [](const std::string& line) {
        chicago::TStandardStreamBuf errBuffer(chicago::TStandardStream::Error);
        std::ostream err(&errBuffer);
        err << "chicago-storm-cli: " << line << "\n";
        err.flush();
    });
}
