#include "platform/input_stream.h"

#include <windows.h>

#include "platform/errors.h"
#include "platform/wide_text_win.h"

namespace chicago {

TInputStream::~TInputStream() { Close(); }

void TInputStream::Close() noexcept
{
    if (file_ != native::kNoFile)
        ::CloseHandle(reinterpret_cast<HANDLE>(file_));
    file_ = native::kNoFile;
}

TInputStream::TOpened TInputStream::Open(const std::string& path)
{
    Close();
    std::wstring wide;
    if (!WideFromUtf8(path, wide))
        throw EInOutError(ERROR_INVALID_NAME);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return TOpened::Missing;
        throw EInOutError(static_cast<int>(error));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return TOpened::NotRegular;
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw EInOutError(static_cast<int>(::GetLastError()));
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return TOpened::NotRegular;
    }
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file, &size);
    file_ = reinterpret_cast<native::TFile>(file);
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    return TOpened::Regular;
}

std::size_t TInputStream::Read(char* buffer, std::size_t size)
{
    DWORD got = 0;
    const DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!::ReadFile(reinterpret_cast<HANDLE>(file_), buffer, asked, &got, nullptr))
        throw EInOutError(static_cast<int>(::GetLastError()));
    return got;
}

}  // namespace chicago
