#include "platform/file_checks.h"

#include <windows.h>

#include <array>
#include <cwchar>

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

// COM1 to COM9 and their like: a digit, or the superscripts 1 to 3.
bool IsDeviceNumber(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3'; }

// The device Windows opens for a name, whatever its extension: "aux.csv"
// is AUX. Empty when the name is a file's.
std::wstring DeviceName(const std::wstring& name)
{
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    static const std::array<const wchar_t*, 6> kFixed = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kFixed)
        if (base == device)
            return base;
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
        IsDeviceNumber(base[3]))
        return base;
    return {};
}

std::wstring Upper(const std::wstring& text)
{
    if (text.empty())
        return text;
    std::wstring upper(text.size(), L'\0');
    const int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()),
                                  upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (n <= 0)
        return text;
    upper.resize(static_cast<std::size_t>(n));
    return upper;
}

// GetFullPathNameW, or the path itself when Windows cannot make one.
std::wstring FullPath(const std::wstring& path)
{
    DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size())
        return path;
    full.resize(n);
    return full;
}

// The folder's name as the file system keeps it, or empty when the folder
// cannot be opened.
std::wstring FinalFolderName(const std::wstring& folder)
{
    const HANDLE h = OpenToLookAt(folder);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::wstring name(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    if (n >= name.size()) {
        name.resize(n + 1);
        n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(h);
    if (n == 0 || n >= name.size())
        return {};
    name.resize(n);
    return name;
}

}  // namespace

TPathKind KindOfPath(const std::string& path)
{
    std::wstring wide;
    if (!WideFromUtf8(path, wide) || wide.empty())
        return TPathKind::Missing;
    if (IsDevice(wide))
        return TPathKind::Device;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TPathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TPathKind::Folder : TPathKind::File;
}

std::string FileNameProblem(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return "names a folder, not a file";
    std::wstring wide;
    if (!WideFromUtf8(name, wide))
        return "is no valid Unicode text";
    for (const wchar_t c : wide) {
        if (c < 32)
            return "holds a control character, which Windows does not allow in a file name";
        if (std::wcschr(L"<>:\"|?*", c) != nullptr) {
            std::string shown(1, static_cast<char>(c));
            return "holds '" + shown + "', which Windows does not allow in a file name";
        }
    }
    if (wide.back() == L'.')
        return "ends in a dot, which Windows drops";
    if (wide.back() == L' ')
        return "ends in a space, which Windows drops";
    const std::wstring device = DeviceName(wide);
    if (!device.empty()) {
        std::string shown;
        Utf8FromWide(device, shown);
        return "is the device " + shown + " on Windows, not a file";
    }
    return {};
}

std::string ComparablePath(const std::string& path)
{
    std::wstring wide;
    if (!WideFromUtf8(path, wide) || wide.empty())
        return path;
    std::wstring full = FullPath(wide);
    const std::size_t slash = full.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        // The root of a drive keeps its backslash: "C:\" is a folder, "C:" is not.
        const std::wstring folder = full.substr(0, slash == 2 && full[1] == L':' ? 3 : slash);
        std::wstring final = FinalFolderName(folder);
        if (!final.empty()) {
            if (final.back() != L'\\')
                final += L'\\';
            full = final + full.substr(slash + 1);
        }
    }
    std::string key;
    Utf8FromWide(Upper(full), key);
    return key;
}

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

void MakeFolder(const std::string& path)
{
    if (!::CreateDirectoryW(WidePath(path).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        RaiseLastError();
    if (KindOfPath(path) != TPathKind::Folder)
        throw EInOutError(kPathNotFound);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    return FileIdentity(a, ia) && FileIdentity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

std::size_t RaiseOpenFileLimit() { return 8192; }

}  // namespace chicago
