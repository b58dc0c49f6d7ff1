#include "platform/native_file.h"

#include <cerrno>
#include <chrono>

#include <sys/random.h>
#include <unistd.h>

#include "platform/errors.h"

namespace chicago::native {

void Close(TFile file) noexcept { ::close(file); }

void CloseOrRaise(TFile file)
{
    if (::close(file) != 0 && errno != EINTR)
        RaiseInOutError(errno);
}

void Remove(const std::string& path) noexcept { ::unlink(path.c_str()); }

std::uint64_t RandomSeed() noexcept
{
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed))
        return seed;
    // No random source yet (early at boot): the time and the process tell
    // runs apart; a name taken already is tried again anyway.
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return now ^ (static_cast<std::uint64_t>(::getpid()) << 40);
}

}  // namespace chicago::native
