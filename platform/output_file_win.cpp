#include "platform/output_file.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

#include <cstring>

#include "platform/commit_record.h"
#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/file_events.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

[[noreturn]] void RaiseLastError() { throw EInOutError(static_cast<int>(::GetLastError())); }

native::TFile AsFile(HANDLE h) { return reinterpret_cast<native::TFile>(h); }
HANDLE AsHandle(native::TFile f) { return reinterpret_cast<HANDLE>(f); }

// The open temporaries and commit records of the process, for the
// console's Ctrl+C, Ctrl+Break and close events: marked for deletion
// through their own handles (which share no deleting with anyone) before
// the process ends, the records first. While a set is being renamed into
// place the event waits for the last rename.
struct TCleanupEntry {
    HANDLE handle;
    bool record;
};
std::mutex temporariesLock;
std::condition_variable commitEnded;
int commitDepth = 0;
std::vector<TCleanupEntry> temporaries;

bool MarkForDeletion(HANDLE h) noexcept
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

void RegisterTemporary(HANDLE h, bool record = false)
{
    const std::lock_guard<std::mutex> guard(temporariesLock);
    temporaries.push_back({h, record});
}

void UnregisterTemporary(HANDLE h) noexcept
{
    const std::lock_guard<std::mutex> guard(temporariesLock);
    for (auto i = temporaries.begin(); i != temporaries.end(); ++i) {
        if (i->handle == h) {
            temporaries.erase(i);
            return;
        }
    }
}

BOOL WINAPI RemoveTemporariesOnConsoleEvent(DWORD) noexcept
{
    std::unique_lock<std::mutex> guard(temporariesLock);
    commitEnded.wait(guard, [] { return commitDepth == 0; });
    for (const bool records : {true, false})
        for (const TCleanupEntry& e : temporaries)
            if (e.record == records)
                MarkForDeletion(e.handle);
    // Held until the process ends: nothing more is renamed or deleted.
    commitDepth = 1 << 20;
    return FALSE;  // and then the default: the process ends
}

std::string FolderPrefix(const std::string& folder)
{
    const char last = folder.empty() ? '\\' : folder.back();
    return folder == "." ? std::string() : (last == '\\' || last == '/' || last == ':') ? folder : folder + '\\';
}

// Creates ".<name>.tmp-XXXXXX" in the folder, with a fresh random suffix
// until one is free; shared for reading only, as the data files are, so
// that no other run can delete or rename it while this one lives; open
// for deleting, so that it is renamed (and, failing, removed) through its
// own handle.
HANDLE CreateTemporary(const std::string& folder, const std::string& name, std::string& path)
{
    const std::string prefix = FolderPrefix(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix + native::TemporaryName(name);
        const HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        if (::GetLastError() != ERROR_FILE_EXISTS)
            RaiseLastError();
    }
    throw EInOutError(ERROR_FILE_EXISTS);
}

bool ReadWhole(HANDLE h, std::string& text) noexcept
{
    try {
        char chunk[4096];
        DWORD n = 0;
        while (::ReadFile(h, chunk, sizeof chunk, &n, nullptr) && n > 0) {
            text.append(chunk, n);
            if (text.size() > (16u << 20))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool RecordIsWhole(const std::string& path) noexcept
{
    const HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::string text;
    native::TCommitRecord record;
    const bool whole = ReadWhole(h, text) && native::DecodeCommitRecord(text, record);
    ::CloseHandle(h);
    return whole;
}

// The hidden names of a folder that a sweep looks at, from one listing:
// the commit records and the temporaries.
struct THiddenNames {
    std::vector<std::string> records;
    std::vector<std::string> temporaries;
};

THiddenNames HiddenNames(const std::string& folder)
{
    THiddenNames names;
    WIN32_FIND_DATAW found;
    const HANDLE find = ::FindFirstFileW(WidePath(FolderPrefix(folder) + ".*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name;
        if (!Utf8FromWide(found.cFileName, name))
            continue;
        if (native::IsCommitRecordName(name))
            names.records.push_back(name);
        else if (native::IsTemporaryName(name))
            names.temporaries.push_back(name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

// Completes the sets whose runs died while they put them in place (see
// platform/commit_record.h): a record that no live run holds (a live run
// shares nothing of it) names its set; while the set's deciding record is
// whole, the temporaries still there are renamed to their targets and the
// records removed. A torn record, or one whose deciding record is gone,
// was written before its run's first rename: it goes.
void CompleteDeadCommits(const std::string& folder, const std::vector<std::string>& records) noexcept
{
    try {
        for (const std::string& name : records) {
            const std::string path = FolderPrefix(folder) + name;
            const HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE)
                continue;  // held by its live run, or gone
            std::string text;
            native::TCommitRecord record;
            if (ReadWhole(h, text) && native::DecodeCommitRecord(text, record) && RecordIsWhole(record.deciding)) {
                for (const native::TCommitEntry& e : record.entries) {
                    const std::wstring from = WidePath(FolderPrefix(e.folder) + e.temporary),
                                       to = WidePath(FolderPrefix(e.folder) + e.target);
                    (void)::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
                }
                for (const std::string& other : record.others)
                    ::DeleteFileW(WidePath(other).c_str());
                ::DeleteFileW(WidePath(record.deciding).c_str());
            }
            ::DeleteFileW(WidePath(path).c_str());
            ::CloseHandle(h);
        }
    } catch (...) {
    }
}

// Completes what dead runs left half put in place, then removes the
// temporaries no live run holds (a live run's temporary shares no deleting,
// so asking for it fails), both from one listing. A temporary found free is
// removed only after the records are looked at again: its run may have
// written a record after the listing and died since.
void SweepFolder(const std::string& folder) noexcept
{
    try {
        const THiddenNames names = HiddenNames(folder);
        CompleteDeadCommits(folder, names.records);
        std::vector<std::pair<std::wstring, HANDLE>> dead;
        for (const std::string& name : names.temporaries) {
            const std::wstring path = WidePath(FolderPrefix(folder) + name);
            const HANDLE h = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE)
                dead.emplace_back(path, h);
        }
        if (!dead.empty())
            CompleteDeadCommits(folder, HiddenNames(folder).records);
        for (const auto& [path, h] : dead) {
            ::DeleteFileW(path.c_str());  // by name: one renamed since is no longer there
            ::CloseHandle(h);
        }
    } catch (...) {
    }
}

// Each folder is swept whenever a run takes its lock, and otherwise once a
// process, when a file is first made in it: false for a folder this
// process swept already (or one whose full path cannot be had).
bool FirstSweep(const std::string& folder) noexcept
{
    static std::mutex lock;
    static std::set<std::wstring> seen;
    try {
        wchar_t full[MAX_PATH * 4];
        const DWORD n = ::GetFullPathNameW(WidePath(folder.empty() ? "." : folder).c_str(), MAX_PATH * 4, full, nullptr);
        if (n == 0 || n >= MAX_PATH * 4)
            return false;
        const std::lock_guard<std::mutex> guard(lock);
        return seen.insert(full).second;
    } catch (...) {
        return false;
    }
}

void SweepOnce(const std::string& folder) noexcept
{
    if (FirstSweep(folder))
        SweepFolder(folder);
}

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

}  // namespace

// Kept whole: one sequence of checks and reservations, each undone in turn by
// Discard() on a failure, which reads best top to bottom.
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
        SweepOnce(FolderOf(replaced_));
        const HANDLE h = CreateTemporary(FolderOf(replaced_), name, temporary_);
        RegisterTemporary(h);
        file_.Adopt(AsFile(h));
        open_ = true;
    } catch (...) {
        temporary_.clear();
        ReleaseTarget();
        throw;
    }
    ReportFileEvent(TFileEvent::Created, target_);
}

void TOutputFile::Complete(bool sync)
{
    if (!open_ || finished_)
        return;
    try {
        if (!direct_) {
            file_.Flush();
            if (sync && !::FlushFileBuffers(AsHandle(file_.file_)))
                RaiseLastError();
            // Kept open until its rename: a run that holds it lives.
            file_.DropBuffer();
        } else {
            file_.Close();
        }
    } catch (...) {
        Discard();
        throw;
    }
    finished_ = true;
    ReportFileEvent(TFileEvent::Closed, target_);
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
        UnregisterTemporary(h);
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
        UnregisterTemporary(AsHandle(file_.file_));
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
        if (h == INVALID_HANDLE_VALUE || !MarkForDeletion(h))
            ::DeleteFileW(WidePath(temporary_).c_str());
        UnregisterTemporary(h);
        temporary_.clear();
    }
    file_.Abandon();
    open_ = direct_ = finished_ = false;
    Release();
}

void TOutputFile::CloseFolder() noexcept {}  // Windows names the folder by its path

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
    // Whoever holds the folder first completes what a dead run left; the
    // files this run makes in it need no sweep of their own.
    (void)FirstSweep(FolderOf(path));
    SweepFolder(FolderOf(path));
}

void TFileSet::WriteRecords(bool sync)
{
    std::vector<TOutputFile*> renamed;
    for (TEntry& e : files_)
        if (e.file->open_ && !e.file->direct_)
            renamed.push_back(e.file.get());
    if (renamed.size() < 2)
        return;
    native::TCommitRecord record;
    std::vector<std::string> folders;
    for (TOutputFile* f : renamed) {
        const std::string folder = AbsoluteFolder(FolderOf(f->replaced_));
        record.entries.push_back({folder, NameOf(f->temporary_), NameOf(f->replaced_)});
        bool known = false;
        for (const std::string& k : folders)
            known = known || k == folder;
        if (!known)
            folders.push_back(folder);
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < folders.size(); ++i)
        names.push_back(native::CommitRecordName());
    record.deciding = FolderPrefix(folders[0]) + names[0];
    for (std::size_t i = 1; i < folders.size(); ++i)
        record.others.push_back(FolderPrefix(folders[i]) + names[i]);
    const std::string text = native::EncodeCommitRecord(record);
    // The deciding record last; shared with nobody while this run lives.
    for (std::size_t k = folders.size(); k-- > 0;) {
        TRecordFile r;
        r.folder = folders[k];
        r.name = names[k];
        const HANDLE h = ::CreateFileW(WidePath(FolderPrefix(r.folder) + r.name).c_str(), GENERIC_WRITE | DELETE, 0,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            RaiseLastError();
        r.file = AsFile(h);
        RegisterTemporary(h, true);
        records_.push_back(r);
        DWORD written = 0;
        if (!::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written != text.size())
            RaiseLastError();
        if (sync && !::FlushFileBuffers(h))
            RaiseLastError();
    }
}

void TFileSet::RemoveRecords() noexcept
{
    for (TRecordFile& r : records_) {
        const HANDLE h = AsHandle(r.file);
        if (!MarkForDeletion(h))
            ::DeleteFileW(WidePath(FolderPrefix(r.folder) + r.name).c_str());
        UnregisterTemporary(h);
        ::CloseHandle(h);
    }
    records_.clear();
}

void TFileSet::LeaveRecords() noexcept
{
    for (TRecordFile& r : records_) {
        UnregisterTemporary(AsHandle(r.file));
        ::CloseHandle(AsHandle(r.file));
    }
    records_.clear();
}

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
        for (TRecordFile& r : set->records_)
            if (!::FlushFileBuffers(AsHandle(r.file)))
                RaiseLastError();
    }
}

void native::BeginCommit() noexcept
{
    std::unique_lock<std::mutex> guard(temporariesLock);
    if (commitDepth >= (1 << 20))
        for (;;)
            ::Sleep(INFINITE);  // a console event is ending the process: nothing more is renamed
    ++commitDepth;
}

void native::EndCommit() noexcept
{
    {
        const std::lock_guard<std::mutex> guard(temporariesLock);
        if (commitDepth < (1 << 20))
            --commitDepth;
    }
    commitEnded.notify_all();
}

void InstallTemporaryCleanup() noexcept { ::SetConsoleCtrlHandler(RemoveTemporariesOnConsoleEvent, TRUE); }

void OpenClosedStandardStreams() noexcept {}

}  // namespace chicago
