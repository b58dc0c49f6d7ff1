#include "platform/native_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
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
    const EInOutError fault = InOutErrorForErrno(error);
    failure.problem = fault.message();
    failure.code = fault.code();
    failure.systemText = std::strerror(error);
}

}  // namespace

int OpenToRead(const std::string& path, TReadFailure& failure)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        Fill(failure, errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        Fill(failure, errno);
        ::close(descriptor);
        return -1;
    }
    if (S_ISREG(status.st_mode)) {
        // Reads of the regular file wait as reads do.
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags >= 0)
            ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        return descriptor;
    }
    failure.notRegular = true;
    failure.problem = S_ISDIR(status.st_mode)                              ? "a folder"
                      : S_ISFIFO(status.st_mode)                           ? "a FIFO"
                      : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                      : S_ISSOCK(status.st_mode)                           ? "a socket"
                                                                           : "not a regular file";
    ::close(descriptor);
    return -1;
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
