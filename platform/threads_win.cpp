#include "platform/threads.h"

#include <windows.h>

#include <bitset>
#include <thread>

namespace chicago {

unsigned UsableCpuCount() noexcept
{
    // The process's mask covers its processor group (up to 64 CPUs), the
    // CPUs its threads run on unless told otherwise.
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1u;
}

}  // namespace chicago
