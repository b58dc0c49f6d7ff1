#include "platform/native_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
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

// The C library keeps the system's code of its last fault in _doserrno
// beside its errno: the first gives the file layer's text, as the system's
// codes do everywhere in it on Windows, the second strerror's.
namespace {

void Fill(TReadFailure& failure, int code, int error)
{
    failure.problem = EInOutError(code).message();
    failure.systemText = std::strerror(error);
}

}  // namespace

int OpenToRead(const std::string& path, TReadFailure& failure)
{
    std::wstring wide;
    if (!WideFromUtf8(path, wide)) {
        Fill(failure, ERROR_INVALID_NAME, EINVAL);
        return -1;
    }
    int descriptor = -1;
    if (::_wsopen_s(&descriptor, wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD) != 0) {
        Fill(failure, static_cast<int>(_doserrno), errno);
        return -1;
    }
    return descriptor;
}

long ReadSome(int descriptor, char* buffer, std::size_t size, TReadFailure& failure)
{
    const int got = ::_read(descriptor, buffer, static_cast<unsigned>(size));
    if (got < 0)
        Fill(failure, static_cast<int>(_doserrno), errno);
    return got;
}

void CloseRead(int descriptor) noexcept { ::_close(descriptor); }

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
