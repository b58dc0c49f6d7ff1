#include "platform/console_win.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace chicago {

bool HasOwnConsoleWindow()
{
    DWORD processes[2];
    return ::GetConsoleWindow() != nullptr && ::GetConsoleProcessList(processes, 2) == 1;
}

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

void WriteUtf8Output(const std::string& out, const std::string& err)
{
    const UINT codePage = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stderr);
    ::SetConsoleOutputCP(codePage);
}

}  // namespace chicago
