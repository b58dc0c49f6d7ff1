#include "platform/dead_runs.h"

#include <mutex>
#include <set>

#include <windows.h>

#include "platform/commit_record.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

HANDLE AsHandle(native::TFile file) { return reinterpret_cast<HANDLE>(file); }

native::TFile Opened(HANDLE h) { return h == INVALID_HANDLE_VALUE ? native::kNoFile : reinterpret_cast<native::TFile>(h); }

// A file opened to be read while others may delete it (a record is removed
// while the sweep reads it); kNoFile where a live run holds it, sharing
// nothing.
native::TFile OpenSharingDeletion(const std::string& path)
{
    return Opened(::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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

}  // namespace

bool native::ListHiddenNames(const std::string& folder, THiddenNames& names) noexcept
{
    try {
        WIN32_FIND_DATAW found;
        const HANDLE find = ::FindFirstFileW(WidePath(JoinFolder(folder, ".*")).c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return true;
        do {
            std::string name;
            if (!Utf8FromWide(found.cFileName, name))
                continue;
            if (IsCommitRecordName(name))
                names.records.push_back(name);
            else if (IsTemporaryName(name))
                names.temporaries.push_back(name);
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
        return true;
    } catch (...) {
        return false;
    }
}

native::TFile native::OpenDeadRecord(const std::string& folder, const std::string& name) noexcept
{
    try {
        return OpenSharingDeletion(JoinFolder(folder, name));
    } catch (...) {
        return kNoFile;
    }
}

// A live run's temporary shares no deleting, so asking for it fails.
native::TFile native::OpenDeadTemporary(const std::string& folder, const std::string& name) noexcept
{
    try {
        return Opened(::CreateFileW(WidePath(JoinFolder(folder, name)).c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    } catch (...) {
        return kNoFile;
    }
}

// By name: one renamed since is no longer there.
void native::RemoveDeadTemporary(const std::string& folder, const std::string& name, TFile) noexcept
{
    RemoveIn(folder, name);
}

void native::RemoveIn(const std::string& folder, const std::string& name) noexcept
{
    Remove(JoinFolder(folder, name));
}

native::TFile native::OpenRecord(const std::string& path) noexcept
{
    try {
        return OpenSharingDeletion(path);
    } catch (...) {
        return kNoFile;
    }
}

std::size_t native::ReadChunk(TFile file, char* buffer, std::size_t size) noexcept
{
    DWORD n = 0;
    return ::ReadFile(AsHandle(file), buffer, static_cast<DWORD>(size), &n, nullptr) ? n : 0;
}

void native::RenameOver(const std::string& from, const std::string& to) noexcept
{
    std::wstring wideFrom, wideTo;
    if (WideFromUtf8(from, wideFrom) && WideFromUtf8(to, wideTo))
        (void)::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void native::SyncFolderAt(const std::string&) noexcept {}  // MOVEFILE_WRITE_THROUGH: on disk already

void native::SweepOnce(const std::string& folder) noexcept
{
    if (FirstSweep(folder))
        SweepFolder(folder);
}

void native::SweepLockedFolder(const std::string& folder, TFile) noexcept
{
    // Whoever holds the folder first completes what a dead run left; the
    // files this run makes in it need no sweep of their own.
    (void)FirstSweep(folder);
    SweepFolder(folder);
}

}  // namespace chicago
