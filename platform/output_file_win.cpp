#include "platform/output_file.h"

#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

#include <cstring>

#include "platform/dead_runs.h"
#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/file_events.h"
#include "platform/temporary_cleanup.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

[[noreturn]] void RaiseLastError() { throw EInOutError(static_cast<int>(::GetLastError())); }

native::TFile AsFile(HANDLE h) { return reinterpret_cast<native::TFile>(h); }
HANDLE AsHandle(native::TFile f) { return reinterpret_cast<HANDLE>(f); }



// Creates ".<name>.tmp-XXXXXX" in the folder, with a fresh random suffix
// until one is free; shared for reading only, as the data files are, so
// that no other run can delete or rename it while this one lives; open
// for deleting, so that it is renamed (and, failing, removed) through its
// own handle.
HANDLE CreateTemporary(const std::string& folder, const std::string& name, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = native::JoinFolder(folder, native::TemporaryName(name));
        const HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        if (::GetLastError() != ERROR_FILE_EXISTS)
            RaiseLastError();
    }
    throw EInOutError(ERROR_FILE_EXISTS);
}



// An existing target, opened for writing and held without write sharing
// until Replace(): another program's writer, or a holder that shares
// nothing, refuses it with 32.
HANDLE HoldExistingTarget(const std::wstring& wide)
{
    // The replace deletes the target, which a handle of another program
    // that does not share deleting refuses (a reader that lets others
    // write, too). Asked for now, the DELETE access finds that handle
    // before the data files are written, not at the replace.
    const HANDLE probe = ::CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that another run is replacing refuses every open with access
    // denied until its replacement is done: it is held (32), as Linux
    // reports it, not read-only, which was looked at before.
    const auto raiseHeldOrLastError = [] {
        const DWORD e = ::GetLastError();
        throw EInOutError(e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED ? kFileHeldByOtherProgram
                                                                                    : static_cast<int>(e));
    };
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED)
            raiseHeldOrLastError();
    } else {
        ::CloseHandle(probe);
    }
    const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        raiseHeldOrLastError();
    return h;
}

}  // namespace

void TOutputFile::Create(const std::string& target)
{
    Discard();
    target_ = target;
    replaced_ = target;

    if (StandardStreamOf(target) == 1) {
        // Standard output, through the program's own handle, in order.
        HANDLE h = INVALID_HANDLE_VALUE;
        if (!::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_OUTPUT_HANDLE), ::GetCurrentProcess(), &h,
                               0, FALSE, DUPLICATE_SAME_ACCESS))
            RaiseLastError();
        file_.Adopt(AsFile(h));
        open_ = direct_ = true;
        return;
    }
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
        const HANDLE h = HoldExistingTarget(wide);
        if (::GetFileType(h) != FILE_TYPE_DISK) {
            // A device or a pipe: nothing to replace, write straight to it.
            file_.Adopt(AsFile(h));
            open_ = direct_ = true;
            return;
        }
        targetLock_ = AsFile(h);
    }

    try {
        native::SweepOnce(FolderOf(replaced_));
        const HANDLE h = CreateTemporary(FolderOf(replaced_), name, temporary_);
        native::RegisterTemporary(AsFile(h));
        file_.Adopt(AsFile(h));
        open_ = true;
    } catch (...) {
        temporary_.clear();
        ReleaseTarget();
        throw;
    }
    ReportFileEvent(TFileEvent::Created, target_);
}

void TOutputFile::Stage() { Finish(); }  // the temporary has its name from the start

void TOutputFile::SyncFolder() noexcept {}  // MOVEFILE_WRITE_THROUGH returns once the move is on disk

void TOutputFile::RenameInto()
{
    if (!open_)
        return;
    Stage();
    if (!direct_) {
        ReportFileEvent(TFileEvent::Committing, target_);
        // Windows renames over no open file: the target is let go of first.
        ReleaseTarget();
        // Renamed through the open temporary's own handle: no other run
        // can take it between its last byte and its rename.
        const std::wstring to = WidePath(replaced_);
        std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + (to.size() + 1) * sizeof(wchar_t));
        auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        info->ReplaceIfExists = TRUE;
        info->RootDirectory = nullptr;
        info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
        std::memcpy(info->FileName, to.c_str(), (to.size() + 1) * sizeof(wchar_t));
        const HANDLE h = AsHandle(file_.file_);
        if (!::SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buffer.size()))) {
            const DWORD e = ::GetLastError();
            // The target was checked to be writable at Create(): refused
            // now, another program opened it in between (or is replacing
            // it), which is the held file of Linux, 32.
            throw EInOutError(e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION ? kFileHeldByOtherProgram
                                                                                        : static_cast<int>(e));
        }
        native::UnregisterTemporary(AsFile(h));
        temporary_.clear();
        // The new file held as the old one was, until Release(): readers
        // welcome, which the temporary's handle (open for deleting) would
        // refuse.
        (void)::FlushFileBuffers(h);  // its name on disk with it
        native::Close(file_.Detach());
        const HANDLE held = ::CreateFileW(to.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held != INVALID_HANDLE_VALUE)
            kept_ = AsFile(held);
    }
    open_ = false;
    ReportFileEvent(TFileEvent::Committed, target_);
}

void TOutputFile::Leave() noexcept
{
    if (!temporary_.empty()) {
        native::UnregisterTemporary(file_.file_);
        temporary_.clear();
    }
    file_.Abandon();
    open_ = direct_ = finished_ = false;
    Release();
}

void TOutputFile::Discard() noexcept
{
    if (!temporary_.empty()) {
        const HANDLE h = AsHandle(file_.file_);
        if (h == INVALID_HANDLE_VALUE || !native::MarkForDeletion(AsFile(h)))
            ::DeleteFileW(WidePath(temporary_).c_str());
        native::UnregisterTemporary(AsFile(h));
        temporary_.clear();
    }
    file_.Abandon();
    open_ = direct_ = finished_ = false;
    Release();
}

void TOutputFile::CloseFolder() noexcept {}  // Windows names the folder by its path





// Each renamed file was flushed through its handle after its rename.
void TFileSet::SyncFolders() noexcept {}

// No file system is synced at once here: each temporary not yet renamed
// (a renamed one was flushed at its rename), and each record.
void TFileSet::SyncFileSystems(const std::vector<TFileSet*>& sets)
{
    for (TFileSet* set : sets) {
        for (TEntry& e : set->files_) {
            const native::TFile h = e.file->Handle();
            if (h != native::kNoFile && h != e.file->kept_ && !::FlushFileBuffers(AsHandle(h)))
                RaiseLastError();
        }
        for (native::TRecordFile& r : set->records_)
            if (!::FlushFileBuffers(AsHandle(r.file)))
                RaiseLastError();
    }
}



}  // namespace chicago
