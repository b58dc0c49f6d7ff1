#include "platform/temporary_cleanup.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include <windows.h>

namespace chicago {

namespace {

// The open temporaries and commit records of the process, for the
// console's Ctrl+C, Ctrl+Break and close events: marked for deletion
// through their own handles (which share no deleting with anyone) before
// the process ends, the records first. While a set is being renamed into
// place the event waits for the last rename.
struct TCleanupEntry {
    native::TFile handle;
    bool record;
};
std::mutex temporariesLock;
std::condition_variable commitEnded;
int commitDepth = 0;
std::vector<TCleanupEntry> temporaries;

}  // namespace

void native::RegisterTemporary(TFile h, bool record)
{
    const std::lock_guard<std::mutex> guard(temporariesLock);
    temporaries.push_back({h, record});
}

void native::UnregisterTemporary(TFile h) noexcept
{
    const std::lock_guard<std::mutex> guard(temporariesLock);
    for (auto i = temporaries.begin(); i != temporaries.end(); ++i) {
        if (i->handle == h) {
            temporaries.erase(i);
            return;
        }
    }
}

namespace {

BOOL WINAPI RemoveTemporariesOnConsoleEvent(DWORD) noexcept
{
    std::unique_lock<std::mutex> guard(temporariesLock);
    commitEnded.wait(guard, [] { return commitDepth == 0; });
    for (const bool records : {true, false})
        for (const TCleanupEntry& e : temporaries)
            if (e.record == records)
                native::MarkForDeletion(e.handle);
    // Held until the process ends: nothing more is renamed or deleted.
    commitDepth = 1 << 20;
    return FALSE;  // and then the default: the process ends
}

}  // namespace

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

}  // namespace chicago
