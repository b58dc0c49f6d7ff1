#include "platform/export_file.h"

#include <windows.h>

#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

[[noreturn]] void RaiseLastError() { throw EInOutError(static_cast<int>(::GetLastError())); }

native::TFile AsFile(HANDLE h) { return reinterpret_cast<native::TFile>(h); }

// Creates ".<name>.tmp-XXXXXX" in the folder, with a fresh random suffix
// until one is free; shared for reading only, as the data files are.
HANDLE CreateTemporary(const std::string& folder, const std::string& name, std::string& path)
{
    const char last = folder.empty() ? '\\' : folder.back();
    const std::string prefix = folder == "." ? std::string() : (last == '\\' || last == '/' || last == ':') ? folder : folder + '\\';
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix + native::TemporaryName(name);
        const HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        if (::GetLastError() != ERROR_FILE_EXISTS)
            RaiseLastError();
    }
    throw EInOutError(ERROR_FILE_EXISTS);
}

}  // namespace

void TExportFile::Create(const std::string& target)
{
    Discard();
    target_ = target;
    replaced_ = target;

    CheckExportFolder(target);
    const std::string name = NameOf(target);
    if (name.empty() || name == "." || name == "..")
        throw EInOutError(kFileAccessDenied);

    const std::wstring wide = WidePath(target);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw EInOutError(kFileAccessDenied);
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw EInOutError(kFileAccessDenied);
    if (exists) {
        // Held without write sharing until Commit(): another program's
        // writer or a holder that shares nothing refuses it with 32. The
        // replace at Commit() deletes the target, so its DELETE access is
        // asked for here: a reader that lets others write but not delete
        // refuses it now, before the data files, not at the replace.
        const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            RaiseLastError();
        if (::GetFileType(h) != FILE_TYPE_DISK) {
            // A device or a pipe: nothing to replace, write straight to it.
            file_.Adopt(AsFile(h));
            open_ = true;
            return;
        }
        targetLock_ = AsFile(h);
    }

    try {
        const HANDLE h = CreateTemporary(FolderOf(replaced_), name, temporary_);
        file_.Adopt(AsFile(h));
        open_ = true;
    } catch (...) {
        temporary_.clear();
        ReleaseTarget();
        throw;
    }
}

void TExportFile::ReplaceTarget()
{
    // Windows renames over no open file: the target is let go of first.
    ReleaseTarget();
    if (!::MoveFileExW(WidePath(temporary_).c_str(), WidePath(replaced_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseLastError();
}

}  // namespace chicago
