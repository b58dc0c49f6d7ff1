#include "platform/native_file.h"

#include <random>

#include <windows.h>

#include "platform/errors.h"
#include "platform/wide_text_win.h"

namespace chicago::native {

namespace {
HANDLE AsHandle(TFile file) { return reinterpret_cast<HANDLE>(file); }
}  // namespace

void Close(TFile file) noexcept { ::CloseHandle(AsHandle(file)); }

void CloseOrRaise(TFile file)
{
    if (!::CloseHandle(AsHandle(file)))
        throw EInOutError(static_cast<int>(::GetLastError()));
}

void Remove(const std::string& path) noexcept
{
    std::wstring wide;
    if (WideFromUtf8(path, wide))
        ::DeleteFileW(wide.c_str());
}

std::uint64_t RandomSeed() noexcept
{
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        return ::GetTickCount64() ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40);
    }
}

}  // namespace chicago::native
