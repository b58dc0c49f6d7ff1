#include "platform/file_checks.h"

#include <windows.h>

#include "platform/errors.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

[[noreturn]] void RaiseLastError() { throw EInOutError(static_cast<int>(::GetLastError())); }

// Opens an existing file or folder only to look at it.
HANDLE OpenToLookAt(const std::wstring& path)
{
    return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsDevice(const std::wstring& path)
{
    const HANDLE h = OpenToLookAt(path);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = ::GetFileType(h);
    ::CloseHandle(h);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info)
{
    std::wstring wide;
    if (!WideFromUtf8(path, wide))
        return false;
    const HANDLE h = OpenToLookAt(wide);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool known = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    return known;
}

}  // namespace

void CheckExportFolder(const std::string& path)
{
    // A device (NUL, a pipe) is written in place, whatever its folder allows.
    if (IsDevice(WidePath(path)))
        return;
    const std::string folder = FolderOf(path);
    const std::wstring wide = WidePath(folder);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        RaiseLastError();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw EInOutError(kPathNotFound);
    // Windows keeps no permission bits to read: whether the folder takes a
    // new file is found by making one, which goes again when it is closed.
    std::wstring probe = wide;
    if (probe.back() != L'\\' && probe.back() != L'/' && probe.back() != L':')
        probe += L'\\';
    probe += L".chicago-folder-check-" + std::to_wstring(::GetCurrentProcessId()) + L'-' +
             std::to_wstring(::GetCurrentThreadId());
    const HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                   nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        // A probe left by a killed run of this same process id proves the
        // folder writable as well.
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS)
            throw EInOutError(static_cast<int>(e));
        return;
    }
    ::CloseHandle(h);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    return FileIdentity(a, ia) && FileIdentity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace chicago
