#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "formula/read_whole_file.h"
#include "platform/errors.h"

namespace chicago {

bool ReadWholeFile(const std::string& path, std::string& text, std::string& problem)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = InOutErrorForErrno(errno).message();
        return false;
    }
    text.clear();
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = InOutErrorForErrno(errno).message();
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

}  // namespace chicago
