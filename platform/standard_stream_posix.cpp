#include "platform/standard_stream.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace chicago {

void OpenClosedStandardStreams() noexcept
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the closed one. Opened the wrong
        // way round, so that a write to standard output still fails as it
        // would have on the closed descriptor.
        const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}

}  // namespace chicago
