// chicago-storm-fit on Windows: the arguments as UTF-16, turned into UTF-8;
// the output is UTF-8, and so is the console's code page while it runs.
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

#include "fit_cli/fit_run.h"
#include "fit_cli/report_renderer.h"
#include "platform/last_resort.h"

namespace {

std::string Utf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();
    return out;
}

int Run(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int k = 1; k < argc; ++k)
        arguments.push_back(Utf8(argv[k]));
    std::string out, err;
    const int status = chicago::fit::RunFit(arguments, out, err, chicago::fit::ReportRenderer());
    const UINT codePage = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stderr);
    ::SetConsoleOutputCP(codePage);
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    return chicago::RunWithLastResort([&] { return Run(argc, argv); }, [](const std::string& line) {
        _setmode(_fileno(stderr), _O_BINARY);
        std::fprintf(stderr, "chicago-storm-fit: %s\n", line.c_str());
        std::fflush(stderr);
    });
}
