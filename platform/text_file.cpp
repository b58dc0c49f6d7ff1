#include "platform/text_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace chicago {

void RaiseInOutError(int e)
{
    switch (e) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        throw EInOutError(5);
    case ENOSPC:
    case EDQUOT:
        throw EInOutError(101);
    case EMFILE:
    case ENFILE:
        throw EInOutError(4);
    case ENOENT:
        throw EInOutError(2);
    case ENAMETOOLONG:
        throw EInOutError(3);
    case EWOULDBLOCK:
        throw EInOutError(kFileHeldByOtherProgram);
    default:
        // Keep the number, but never let it pass for one of the codes above.
        throw EInOutError(e, "I/O error " + std::to_string(e));
    }
}

TTextFile::TTextFile() : buffer_(std::make_unique<char[]>(kBufferSize)) {}

TTextFile::~TTextFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TTextFile::Create(const std::string& path)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    used_ = 0;

    // A file whose permission bits grant nobody write access is read-only,
    // for every user, the superuser included.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
        (before.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw EInOutError(5);

    // Opened without blocking, so that a named pipe nobody reads fails at
    // once instead of hanging the program; writes block again as usual.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        RaiseInOutError(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // Lock first, then empty: a file another program holds is left intact.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK || e == EINTR) {
            ::close(fd);
            throw EInOutError(kFileHeldByOtherProgram);
        }
        // File systems without locks: go on unlocked.
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        RaiseInOutError(e);
    }
    fd_ = fd;
}

void TTextFile::WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseInOutError(errno);
        }
        if (n == 0)
            RaiseInOutError(ENOSPC);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TTextFile::Flush()
{
    const std::size_t n = used_;
    used_ = 0;  // what failed to go out is not written again
    WriteAll(buffer_.get(), n);
}

void TTextFile::WriteLineSlow(std::string_view text)
{
    Flush();
    if (text.size() + 2 <= kBufferSize) {
        WriteLine(text);
        return;
    }
    WriteAll(text.data(), text.size());
    WriteAll("\r\n", 2);
}

void TTextFile::Write(std::string_view bytes)
{
    if (bytes.size() <= kBufferSize - used_) {
        bytes.copy(buffer_.get() + used_, bytes.size());
        used_ += bytes.size();
        return;
    }
    Flush();
    WriteAll(bytes.data(), bytes.size());
}

void TTextFile::Close()
{
    if (fd_ < 0)
        return;
    try {
        Flush();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        RaiseInOutError(errno);
}

}  // namespace chicago
