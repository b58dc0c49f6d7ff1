#include <windows.h>

#include "formula/read_whole_file.h"
#include "platform/errors.h"
#include "platform/wide_text_win.h"

namespace chicago {

bool ReadWholeFile(const std::string& path, std::string& text, std::string& problem)
{
    std::wstring wide;
    if (!WideFromUtf8(path, wide)) {
        problem = EInOutError(ERROR_INVALID_NAME).message();
        return false;
    }
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        problem = EInOutError(static_cast<int>(::GetLastError())).message();
        return false;
    }
    text.clear();
    char buffer[65536];
    while (true) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            problem = EInOutError(static_cast<int>(::GetLastError())).message();
            ::CloseHandle(file);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, got);
    }
    ::CloseHandle(file);
    return true;
}

}  // namespace chicago
