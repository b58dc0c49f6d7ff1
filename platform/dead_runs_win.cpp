#include "platform/dead_runs.h"

#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <windows.h>

#include "platform/commit_record.h"
#include "platform/native_file.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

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
    const HANDLE find = ::FindFirstFileW(WidePath(native::JoinFolder(folder, ".*")).c_str(), &found);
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
            const std::string path = native::JoinFolder(folder, name);
            const HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE)
                continue;  // held by its live run, or gone
            std::string text;
            native::TCommitRecord record;
            if (ReadWhole(h, text) && native::DecodeCommitRecord(text, record) && RecordIsWhole(record.deciding)) {
                for (const native::TCommitEntry& e : record.entries) {
                    const std::wstring from = WidePath(native::JoinFolder(e.folder, e.temporary)),
                                       to = WidePath(native::JoinFolder(e.folder, e.target));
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
            const std::wstring path = WidePath(native::JoinFolder(folder, name));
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

}  // namespace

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
