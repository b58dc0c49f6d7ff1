#include "platform/temporary_cleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace chicago {

namespace {

// The temporaries a signal must remove, in a fixed table, so that the
// signal handler reads it without allocating or locking: a slot holds the folder's descriptor and the temporary's name in
// it while the temporary has a name. The names lie apart, zero-filled, so
// that a run touches the pages of those it uses only: the slots alone are
// set up when the program starts.
struct TCleanupSlot {
    std::atomic<int> folder{-1};
    bool record = false;  // a commit record: removed before any temporary
};
constexpr int kCleanupSlots = 256;
constinit TCleanupSlot cleanupSlots[kCleanupSlots];
char cleanupNames[kCleanupSlots][NAME_MAX + 1];

}  // namespace

int native::RegisterTemporary(int folder, const std::string& name, bool record) noexcept
{
    if (name.size() > NAME_MAX)
        return -1;
    for (int i = 0; i < kCleanupSlots; ++i) {
        TCleanupSlot& slot = cleanupSlots[i];
        int expected = -1;
        // -2 marks a slot being filled: the handler skips it.
        if (slot.folder.compare_exchange_strong(expected, -2)) {
            std::memcpy(cleanupNames[i], name.c_str(), name.size() + 1);
            slot.record = record;
            slot.folder.store(folder);
            return i;
        }
    }
    return -1;  // more temporaries than slots: these are left to the next run
}

void native::UnregisterTemporary(int slot) noexcept
{
    if (slot >= 0)
        cleanupSlots[slot].folder.store(-1);
}

namespace {

// Idle, renaming a set into place (a signal then waits), or ending.
enum : int { kIdle, kCommitting, kEnding };
std::atomic<int> commitState{kIdle};
std::atomic<int> commitDepth{0};
std::atomic<int> pendingSignal{0};

extern "C" void RemoveTemporariesAndEnd(int signal)
{
    int state = kIdle;
    if (!commitState.compare_exchange_strong(state, kEnding)) {
        if (state == kCommitting) {
            // The set is being renamed into place: the signal is acted on
            // once the last rename is done (EndCommit).
            pendingSignal.store(signal);
            return;
        }
        // Another thread is ending the process already.
        for (;;)
            ::pause();
    }
    // The records first: a temporary that no record names is a dead run's
    // to remove, never one to complete.
    for (const bool records : {true, false})
        for (int i = 0; i < kCleanupSlots; ++i) {
            const int folder = cleanupSlots[i].folder.load();
            if (folder >= 0 && cleanupSlots[i].record == records)
                ::unlinkat(folder, cleanupNames[i], 0);
        }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

native::TSignalsHeld::TSignalsHeld() noexcept
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
}

native::TSignalsHeld::~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

void native::BeginCommit() noexcept
{
    if (commitDepth.fetch_add(1) > 0)
        return;
    int state = kIdle;
    if (!commitState.compare_exchange_strong(state, kCommitting))
        for (;;)
            ::pause();  // a signal is ending the process: nothing more is renamed
}

void native::EndCommit() noexcept
{
    if (commitDepth.fetch_sub(1) > 1)
        return;
    commitState.store(kIdle);
    if (const int signal = pendingSignal.exchange(0); signal != 0)
        RemoveTemporariesAndEnd(signal);
}

void InstallTemporaryCleanup() noexcept
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal ignored by whoever started the program stays ignored.
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &action, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace chicago
