#include "platform/native_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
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

namespace {

void Fill(TReadFailure& failure, int error)
{
    failure.problem = InOutErrorForErrno(error).message();
    failure.systemText = std::strerror(error);
}

}  // namespace

int OpenToRead(const std::string& path, TReadFailure& failure)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        Fill(failure, errno);
    return descriptor;
}

long ReadSome(int descriptor, char* buffer, std::size_t size, TReadFailure& failure)
{
    while (true) {
        const ssize_t got = ::read(descriptor, buffer, size);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR) {
            Fill(failure, errno);
            return -1;
        }
    }
}

void CloseRead(int descriptor) noexcept { ::close(descriptor); }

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
