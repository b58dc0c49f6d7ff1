#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/file_events.h"

namespace chicago {

namespace {

// Closes a descriptor unless released: the failure paths of Open.
class TDescriptor {
public:
    explicit TDescriptor(int fd) noexcept : fd_(fd) {}
    ~TDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int get() const noexcept { return fd_; }
    int release() noexcept { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A lock that cannot be had because another open file holds one. Any other
// failure means the file system keeps no locks of that kind, and the file is
// written unlocked, as it would be there by any program.
bool HeldElsewhere(int e) { return e == EWOULDBLOCK || e == EAGAIN || e == EACCES || e == EINTR; }

}  // namespace

// Takes both kinds of exclusive lock, without waiting. An
// open-file-description lock conflicts with the classic record locks of
// other processes (fcntl F_SETLK, lockf) as well as with other
// open-file-description locks; flock locks are a separate kind.
void TTextFile::LockExclusively(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && HeldElsewhere(errno))
        throw EInOutError(kFileHeldByOtherProgram);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;  // to the end of the file, however far it grows
    if (::fcntl(fd, F_OFD_SETLK, &whole) != 0 && HeldElsewhere(errno))
        throw EInOutError(kFileHeldByOtherProgram);
}

void TTextFile::Create(const std::string& path)
{
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    used_ = 0;
    path_ = path;
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);

    // A file whose permission bits grant nobody write access is read-only,
    // for every user, the superuser included.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
        (before.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw EInOutError(kFileAccessDenied);

    // Opened without emptying, so that a file another program holds is left
    // intact; and without blocking, so that a named pipe nobody reads fails
    // at once instead of hanging the program. Writes block again as usual.
    TDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (fd.get() < 0)
        RaiseInOutError(errno);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        RaiseInOutError(errno);
    if (S_ISREG(st.st_mode)) {
        LockExclusively(fd.get());
        if (::ftruncate(fd.get(), 0) != 0)
            RaiseInOutError(errno);
    }
    file_ = fd.release();
    ReportFileEvent(TFileEvent::Created, path_);
}

void TTextFile::WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(file_, data, size);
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

}  // namespace chicago
