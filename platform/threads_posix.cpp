#include "platform/threads.h"

#include <sched.h>

#include <thread>
#include <vector>

namespace chicago {

unsigned UsableCpuCount() noexcept
{
    // A set as large as the kernel's: the fixed cpu_set_t holds 1024 CPUs,
    // and sched_getaffinity fails with EINVAL on a machine with more.
    for (std::size_t cpus = CPU_SETSIZE; cpus <= 1u << 20; cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr)
            break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        if (sched_getaffinity(0, size, set) == 0) {
            const int count = CPU_COUNT_S(size, set);
            CPU_FREE(set);
            return count > 0 ? static_cast<unsigned>(count) : 1u;
        }
        CPU_FREE(set);
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1u;
}

}  // namespace chicago
