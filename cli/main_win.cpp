// The Windows program: the arguments arrive as UTF-16 and are turned into
// UTF-8 once, here; the file layer turns paths back into UTF-16.
#include <ostream>
#include <string>
#include <vector>

#include "platform/output_file.h"

#include "cli/cli_app.h"
#include "platform/last_resort.h"
#include "platform/regional.h"
#include "platform/standard_stream_win.h"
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

// Started from Explorer (a double-click), the program has a console window
// of its own, which closes as it ends: it is the only process attached. A
// program started without a console window (CREATE_NO_WINDOW, as scripts
// start it) has nobody to press Enter.
bool HasOwnConsoleWindow()
{
    DWORD processes[2];
    return ::GetConsoleWindow() != nullptr && ::GetConsoleProcessList(processes, 2) == 1;
}

// Waits until Enter is pressed in the console (or its input ends).
void WaitForEnter()
{
    const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return;
    ::FlushConsoleInputBuffer(input);
    wchar_t c = 0;
    DWORD n = 0;
    while (::ReadConsoleW(input, &c, 1, &n, nullptr) && n == 1 && c != L'\r' && c != L'\n') {
    }
    ::CloseHandle(input);
}

int Run(int argc, wchar_t** argv)
{
    UseFullExtendedPrecision();
    chicago::InstallTemporaryCleanup();
    chicago::TStandardStreamBuf outBuffer(STD_OUTPUT_HANDLE), errBuffer(STD_ERROR_HANDLE);
    std::ostream out(&outBuffer), err(&errBuffer);

    // Double-clicked: the help, kept on the screen until Enter is pressed,
    // instead of a usage error in a window that closes at once.
    if (argc <= 1 && HasOwnConsoleWindow()) {
        const int status = chicago::RunCommandLine({"--help"}, chicago::RegionalDecimalSeparator(), out, err);
        out << "\n" << "在命令提示符或 PowerShell 中带参数运行本程序。按 Enter 键关闭此窗口。\n"
            << "Run this program with its parameters from cmd or PowerShell. Press Enter to close this window.\n";
        out.flush();
        err.flush();
        WaitForEnter();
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
        chicago::TStandardStreamBuf errBuffer(STD_ERROR_HANDLE);
        std::ostream err(&errBuffer);
        err << "chicago-storm-cli: " << line << "\n";
        err.flush();
    });
}
