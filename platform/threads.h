// The threads a computation may use: as many as the CPUs the process may
// run on, and helpers that run work on them with the caller's
// floating-point settings.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace chicago {

// The CPUs this process may run on: its affinity set (sched_getaffinity on
// Linux, the process affinity mask on Windows), so that a run started under
// `taskset -c 0` uses one thread. At least 1; the machine's count where the
// set cannot be read.
unsigned UsableCpuCount() noexcept;

// Threads started by TWorkerThreads since the process began: what a test
// reads to see that a run under one CPU starts none.
std::uint64_t ThreadsStarted() noexcept;

// Up to `count` threads, each running body(index) for index 1..count-1
// (index 0 is the caller's own share, which it runs itself), joined at
// destruction or Join(). Every thread starts with the creating thread's
// floating-point environment: a new thread gets the system's, which need
// not be the caller's (Windows starts threads at 53-bit precision, which
// would change the extended arithmetic's last bits).
// A thread that cannot be started (std::system_error, std::bad_alloc) is
// not started: Started() tells how many run, and the caller does the
// remaining indices itself. body must not throw.
class TWorkerThreads {
public:
    TWorkerThreads(unsigned count, std::function<void(unsigned)> body);
    ~TWorkerThreads() { Join(); }
    TWorkerThreads(const TWorkerThreads&) = delete;
    TWorkerThreads& operator=(const TWorkerThreads&) = delete;

    // The indices 1..Started() run on threads of their own.
    unsigned Started() const noexcept { return static_cast<unsigned>(threads_.size()); }
    void Join() noexcept;

private:
    std::function<void(unsigned)> body_;
    std::vector<std::thread> threads_;
};

// Runs body(0) .. body(count - 1), body(0) on the calling thread and the
// others on threads of their own where they can be started (on the calling
// thread after its own otherwise), and returns when all have ended.
// body must not throw.
void RunOnThreads(unsigned count, const std::function<void(unsigned)>& body);

}  // namespace chicago
