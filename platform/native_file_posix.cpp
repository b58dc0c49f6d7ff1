#include "platform/native_file.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/temporary_cleanup.h"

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

// ---- the set of a run's files -----------------------------------------------

std::string AbsoluteFolder(const std::string& folder)
{
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr)
        RaiseInOutError(errno);
    std::string path = resolved;
    std::free(resolved);
    return path;
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (folder == ".")
        return name;
    return (folder.back() == '/' ? folder : folder + "/") + name;
}

void CreateRecord(TRecordFile& r, TFile folder)
{
    {
        const TSignalsHeld held;
        r.folderFile = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (r.folderFile < 0)
            RaiseInOutError(errno);
        r.file = ::openat(r.folderFile, r.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW,
                          0666);
        if (r.file < 0) {
            const int e = errno;
            ::close(std::exchange(r.folderFile, kNoFile));
            RaiseInOutError(e);
        }
        r.cleanupSlot = RegisterTemporary(r.folderFile, r.name, true);
    }
    (void)::flock(r.file, LOCK_EX | LOCK_NB);
}

void RemoveRecord(TRecordFile& r) noexcept
{
    ::unlinkat(r.folderFile, r.name.c_str(), 0);
    LeaveRecord(r);
}

void LeaveRecord(TRecordFile& r) noexcept
{
    UnregisterTemporary(r.cleanupSlot);
    ::close(r.file);
    ::close(r.folderFile);
}

void WriteAll(TFile file, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            RaiseInOutError(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

void SyncFile(TFile file)
{
    if (::fsync(file) != 0 && errno != EINVAL && errno != EROFS)
        RaiseInOutError(errno);
}

TFile LockFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return kNoFile;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        // Held by another open file, or a file system that keeps no locks.
        if (e == EWOULDBLOCK || e == EAGAIN || e == EACCES || e == EINTR)
            throw EInOutError(kFileHeldByOtherProgram);
        return kNoFile;
    }
    return fd;
}

}  // namespace chicago::native
