#include "platform/export_file.h"

#include <mutex>
#include <utility>
#include <vector>

#include <windows.h>

#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/file_events.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

[[noreturn]] void RaiseLastError() { throw EInOutError(static_cast<int>(::GetLastError())); }

native::TFile AsFile(HANDLE h) { return reinterpret_cast<native::TFile>(h); }
HANDLE AsHandle(native::TFile f) { return reinterpret_cast<HANDLE>(f); }

// The named temporaries of the process, for the console's Ctrl+C and close
// events: removed before the process ends.
std::mutex temporariesLock;
std::vector<std::wstring> temporaries;

void RegisterTemporary(const std::wstring& path)
{
    const std::lock_guard<std::mutex> guard(temporariesLock);
    temporaries.push_back(path);
}

void UnregisterTemporary(const std::wstring& path) noexcept
{
    const std::lock_guard<std::mutex> guard(temporariesLock);
    for (auto i = temporaries.begin(); i != temporaries.end(); ++i) {
        if (*i == path) {
            temporaries.erase(i);
            return;
        }
    }
}

BOOL WINAPI RemoveTemporariesOnConsoleEvent(DWORD) noexcept
{
    const std::lock_guard<std::mutex> guard(temporariesLock);
    for (const std::wstring& path : temporaries)
        ::DeleteFileW(path.c_str());
    temporaries.clear();
    return FALSE;  // and then the default: the process ends
}

std::string FolderPrefix(const std::string& folder)
{
    const char last = folder.empty() ? '\\' : folder.back();
    return folder == "." ? std::string() : (last == '\\' || last == '/' || last == ':') ? folder : folder + '\\';
}

// Creates ".<name>.tmp-XXXXXX" in the folder, with a fresh random suffix
// until one is free; shared for reading only, as the data files are.
HANDLE CreateTemporary(const std::string& folder, const std::string& name, std::string& path)
{
    const std::string prefix = FolderPrefix(folder);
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
        // The replace deletes the target, which a handle of another program
        // that does not share deleting refuses (a reader that lets others
        // write, too). Asked for now, the DELETE access finds that handle
        // before the data files are written, not at the replace.
        const HANDLE probe = ::CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A file that another run is replacing refuses every open with
        // access denied until its replacement is done: it is held (32), as
        // Linux reports it, not read-only, which was looked at above.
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
        // Held without write sharing until Replace(): another program's
        // writer or a holder that shares nothing refuses it with 32.
        const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            raiseHeldOrLastError();
        if (::GetFileType(h) != FILE_TYPE_DISK) {
            // A device or a pipe: nothing to replace, write straight to it.
            file_.Adopt(AsFile(h));
            open_ = direct_ = true;
            return;
        }
        targetLock_ = AsFile(h);
    }

    try {
        const HANDLE h = CreateTemporary(FolderOf(replaced_), name, temporary_);
        RegisterTemporary(WidePath(temporary_));
        file_.Adopt(AsFile(h));
        open_ = true;
    } catch (...) {
        temporary_.clear();
        ReleaseTarget();
        throw;
    }
    ReportFileEvent(TFileEvent::Created, target_);
}

void TExportFile::Finish() { Complete(true); }

void TExportFile::Complete(bool sync)
{
    if (!open_ || finished_)
        return;
    try {
        if (!direct_) {
            file_.Flush();
            if (sync && !::FlushFileBuffers(AsHandle(file_.file_)))
                RaiseLastError();
        }
        // Windows renames no open file: the temporary is closed here.
        file_.Close();
    } catch (...) {
        Discard();
        throw;
    }
    finished_ = true;
    ReportFileEvent(TFileEvent::Closed, target_);
}

void TExportFile::Stage() { Finish(); }  // the temporary has its name from the start

void TExportFile::SyncFolder() noexcept {}  // MOVEFILE_WRITE_THROUGH returns once the move is on disk

void TExportFile::RenameInto()
{
    if (!open_)
        return;
    Stage();
    if (!direct_) {
        ReportFileEvent(TFileEvent::Committing, target_);
        // Windows renames over no open file: the target is let go of first.
        ReleaseTarget();
        const std::wstring from = WidePath(temporary_), to = WidePath(replaced_);
        if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD e = ::GetLastError();
            // The target was checked to be writable at Create(): refused
            // now, another program opened it in between (or is replacing
            // it), which is the held file of Linux, 32.
            throw EInOutError(e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION ? kFileHeldByOtherProgram
                                                                                        : static_cast<int>(e));
        }
        UnregisterTemporary(from);
        temporary_.clear();
        // The new file held as the old one was, until Release().
        const HANDLE h = ::CreateFileW(to.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            kept_ = AsFile(h);
    }
    open_ = false;
    ReportFileEvent(TFileEvent::Committed, target_);
}

void TExportFile::Replace()
{
    try {
        RenameInto();
    } catch (...) {
        Discard();
        throw;
    }
}

void TExportFile::Leave() noexcept
{
    if (!temporary_.empty()) {
        UnregisterTemporary(WidePath(temporary_));
        temporary_.clear();
    }
    file_.Abandon();
    open_ = direct_ = finished_ = false;
    Release();
}

void TExportFile::Discard() noexcept
{
    file_.Abandon();
    if (!temporary_.empty()) {
        const std::wstring wide = WidePath(temporary_);
        ::DeleteFileW(wide.c_str());
        UnregisterTemporary(wide);
        temporary_.clear();
    }
    open_ = direct_ = finished_ = false;
    Release();
}

void TExportFile::CloseFolder() noexcept {}  // Windows names the folder by its path

void TFileSet::LockFolder(const std::string& path)
{
    // A hidden file that shares nothing and goes with the last handle, so
    // that a run that is killed leaves no lock behind.
    const std::wstring lock = WidePath(FolderPrefix(FolderOf(path)) + ".chicago-storm.lock");
    const HANDLE h = ::CreateFileW(lock.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_SHARING_VIOLATION)
            throw EInOutError(kFileHeldByOtherProgram);
        return;  // the files' own checks say what is wrong with the folder
    }
    folderLocks_.push_back(AsFile(h));
}

void TFileSet::WriteRecords(bool) {}

void TFileSet::RemoveRecords() noexcept {}

void TFileSet::LeaveRecords() noexcept {}

void TFileSet::SyncFolders() noexcept {}  // MOVEFILE_WRITE_THROUGH returns once the move is on disk

void TFileSet::SyncFileSystems(const std::vector<TFileSet*>&) {}

struct TBackgroundWriteback::TState {};
TBackgroundWriteback::TBackgroundWriteback() = default;
TBackgroundWriteback::~TBackgroundWriteback() = default;
void TBackgroundWriteback::Kick(const std::string&) noexcept {}

void native::BeginCommit() noexcept {}

void native::EndCommit() noexcept {}

void InstallTemporaryCleanup() noexcept { ::SetConsoleCtrlHandler(RemoveTemporariesOnConsoleEvent, TRUE); }

void OpenClosedStandardStreams() noexcept {}

}  // namespace chicago
