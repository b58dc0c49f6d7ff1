#include "platform/threads.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <atomic>
#include <cfenv>
#include <mutex>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace chicago {
namespace {

#ifndef _WIN32
// Narrows the process to `cpus` of the CPUs it may run on (as taskset does
// before it starts a program) and puts the set back at destruction.
class TCpuSetNarrowed {
public:
    explicit TCpuSetNarrowed(int cpus)
    {
        ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0;
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &narrow);
                ++taken;
            }
        ok_ = ok_ && taken == cpus && sched_setaffinity(0, sizeof narrow, &narrow) == 0;
    }
    ~TCpuSetNarrowed() { sched_setaffinity(0, sizeof saved_, &saved_); }
    bool ok() const { return ok_; }

private:
    cpu_set_t saved_;
    bool ok_ = false;
};

TEST(Threads, CountFollowsTheCpuSet)
{
    const unsigned all = UsableCpuCount();
    ASSERT_GE(all, 1u);
    for (const int cpus : {1, 2, 3}) {
        if (static_cast<unsigned>(cpus) > all)
            continue;
        const TCpuSetNarrowed narrowed(cpus);
        ASSERT_TRUE(narrowed.ok());
        EXPECT_EQ(UsableCpuCount(), static_cast<unsigned>(cpus));
    }
    EXPECT_EQ(UsableCpuCount(), all);
}
#else
// The process affinity mask, as `start /affinity 1` sets it.
TEST(Threads, CountFollowsTheProcessAffinityMask)
{
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    const unsigned all = UsableCpuCount();
    EXPECT_GE(all, 1u);
    const DWORD_PTR lowest = process & (~process + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
    EXPECT_EQ(UsableCpuCount(), 1u);
    SetProcessAffinityMask(GetCurrentProcess(), process);
    EXPECT_EQ(UsableCpuCount(), all);
}
#endif

// Every index runs once, each worker with the caller's floating-point
// settings (the rounding direction stands in for them: the one setting
// standard C++ can change), and a count of 1 starts no thread.
TEST(Threads, EveryIndexOnceWithTheCallersSettings)
{
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    for (const unsigned count : {1u, 2u, 5u, 16u}) {
        std::mutex mutex;
        std::multiset<unsigned> seen;
        std::atomic<int> upward{0};
        const std::uint64_t before = ThreadsStarted();
        RunOnThreads(count, [&](unsigned index) {
            upward += std::fegetround() == FE_UPWARD;
            const std::lock_guard<std::mutex> lock(mutex);
            seen.insert(index);
        });
        std::set<unsigned> expected;
        for (unsigned i = 0; i < count; ++i)
            expected.insert(i);
        EXPECT_EQ(std::set<unsigned>(seen.begin(), seen.end()), expected) << count;
        EXPECT_EQ(seen.size(), count);
        EXPECT_EQ(upward.load(), static_cast<int>(count));
        EXPECT_EQ(ThreadsStarted() - before, count - 1) << count;
    }
    std::fesetround(FE_TONEAREST);
}

}  // namespace
}  // namespace chicago
