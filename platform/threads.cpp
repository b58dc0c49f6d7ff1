#include "platform/threads.h"

#include <atomic>
#include <cfenv>
#include <new>
#include <system_error>

namespace chicago {

namespace {

std::atomic<std::uint64_t> gThreadsStarted{0};

}  // namespace

std::uint64_t ThreadsStarted() noexcept { return gThreadsStarted.load(std::memory_order_relaxed); }

TWorkerThreads::TWorkerThreads(unsigned count, std::function<void(unsigned)> body) : body_(std::move(body))
{
    if (count <= 1)
        return;
    std::fenv_t environment;
    fegetenv(&environment);
    try {
        threads_.reserve(count - 1);
        for (unsigned index = 1; index < count; ++index) {
            threads_.emplace_back([this, environment, index] {
                fesetenv(&environment);
                body_(index);
            });
            gThreadsStarted.fetch_add(1, std::memory_order_relaxed);
        }
    } catch (const std::system_error&) {
        // No more threads to be had: the caller does the rest.
    } catch (const std::bad_alloc&) {
    }
}

void TWorkerThreads::Join() noexcept
{
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

void RunOnThreads(unsigned count, const std::function<void(unsigned)>& body)
{
    if (count <= 1) {
        body(0);
        return;
    }
    TWorkerThreads workers(count, body);
    body(0);
    for (unsigned index = workers.Started() + 1; index < count; ++index)
        body(index);
    workers.Join();
}

}  // namespace chicago
