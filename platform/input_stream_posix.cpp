#include "platform/input_stream.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace chicago {

TInputStream::~TInputStream() { Close(); }

void TInputStream::Close() noexcept
{
    if (file_ != native::kNoFile)
        native::Close(file_);
    file_ = native::kNoFile;
}

TInputStream::TOpened TInputStream::Open(const std::string& path)
{
    Close();
    // Without O_NONBLOCK, opening a pipe that nobody writes would wait
    // for a writer; the flag is taken off again once the file is known
    // to be regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return TOpened::Missing;
        RaiseInOutError(errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        RaiseInOutError(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return TOpened::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = fd;
    size_ = static_cast<std::uint64_t>(status.st_size);
    return TOpened::Regular;
}

std::size_t TInputStream::Read(char* buffer, std::size_t size)
{
    while (true) {
        const ssize_t got = ::read(file_, buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            RaiseInOutError(errno);
    }
}

}  // namespace chicago
