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
#include "platform/file_checks.h"
#include "platform/temporary_cleanup.h"
#include "platform/wide_text_win.h"

namespace chicago::native {

namespace {
HANDLE AsHandle(TFile file) { return reinterpret_cast<HANDLE>(file); }
[[noreturn]] void RaiseLastError() { throw EInOutError(static_cast<int>(::GetLastError())); }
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
    failure.code = code;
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
    // A folder cannot be opened this way at all: it is told by its
    // attributes first.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        failure.notRegular = true;
        failure.problem = "a folder";
        return -1;
    }
    int descriptor = -1;
    if (::_wsopen_s(&descriptor, wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD) != 0) {
        Fill(failure, static_cast<int>(_doserrno), errno);
        return -1;
    }
    const DWORD type = ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)));
    if (type == FILE_TYPE_DISK)
        return descriptor;
    failure.notRegular = true;
    failure.problem = type == FILE_TYPE_CHAR ? "a device" : type == FILE_TYPE_PIPE ? "a FIFO" : "not a regular file";
    ::_close(descriptor);
    return -1;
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

// ---- the set of a run's files -----------------------------------------------

std::string AbsoluteFolder(const std::string& folder)
{
    wchar_t full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(WidePath(folder.empty() ? "." : folder).c_str(), MAX_PATH * 4, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 4)
        RaiseLastError();
    std::string path;
    if (!Utf8FromWide(full, path))
        throw EInOutError(kPathNotFound);
    return path;
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (folder == ".")
        return name;
    const char last = folder.empty() ? '\\' : folder.back();
    return (last == '\\' || last == '/' || last == ':' ? folder : folder + '\\') + name;
}

bool MarkForDeletion(TFile file) noexcept
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(AsHandle(file), FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

void CreateRecord(TRecordFile& r, TFile)
{
    // Shared with nobody while this run lives.
    const HANDLE h = ::CreateFileW(WidePath(JoinFolder(r.folder, r.name)).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        RaiseLastError();
    r.file = reinterpret_cast<TFile>(h);
    RegisterTemporary(r.file, true);
}

void RemoveRecord(TRecordFile& r) noexcept
{
    if (!MarkForDeletion(r.file)) {
        try {
            ::DeleteFileW(WidePath(JoinFolder(r.folder, r.name)).c_str());
        } catch (...) {
        }
    }
    LeaveRecord(r);
}

void LeaveRecord(TRecordFile& r) noexcept
{
    UnregisterTemporary(r.file);
    ::CloseHandle(AsHandle(r.file));
}

void WriteAll(TFile file, std::string_view bytes)
{
    DWORD written = 0;
    if (!::WriteFile(AsHandle(file), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        RaiseLastError();
}

void SyncFile(TFile file)
{
    if (!::FlushFileBuffers(AsHandle(file)))
        RaiseLastError();
}

TFile LockFolder(const std::string& folder)
{
    // A hidden file that shares nothing and goes with the last handle, so
    // that a run that is killed leaves no lock behind.
    const std::wstring lock = WidePath(JoinFolder(folder, ".chicago-storm.lock"));
    const HANDLE h = ::CreateFileW(lock.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_SHARING_VIOLATION)
            throw EInOutError(kFileHeldByOtherProgram);
        return kNoFile;
    }
    return reinterpret_cast<TFile>(h);
}

}  // namespace chicago::native
