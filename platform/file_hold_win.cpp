#include "platform/file_hold.h"

#include <windows.h>

#include "platform/wide_text_win.h"

namespace chicago {

bool TFileHold::Holds(const std::string& path) const
{
    std::wstring wide;
    if (!WideFromUtf8(path, wide))
        return false;
    const HANDLE named = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION n{};
    const bool known = ::GetFileInformationByHandle(named, &n) != 0;
    ::CloseHandle(named);
    if (!known)
        return false;
    for (const TKept& k : kept_) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(reinterpret_cast<HANDLE>(k.file), &info) &&
            info.dwVolumeSerialNumber == n.dwVolumeSerialNumber && info.nFileIndexHigh == n.nFileIndexHigh &&
            info.nFileIndexLow == n.nFileIndexLow)
            return true;
    }
    return false;
}

}  // namespace chicago
