#include "tests/support/test_support.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace chicago::testing {

int OpenDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

void MakeReadOnly(const fs::path& path)
{
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

void ScratchFolder::SetUp()
{
    std::string tmpl = (fs::temp_directory_path() / "chicago-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
}

void ScratchFolder::TearDown()
{
    std::error_code ec;
    fs::remove_all(dir, ec);
}

namespace {

// Takes the lock on the open file without waiting; true if it was had.
bool TakeLock(int fd, TLockKind kind)
{
    switch (kind) {
    case TLockKind::Flock:
        return flock(fd, LOCK_EX | LOCK_NB) == 0;
    case TLockKind::Fcntl: {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        return fcntl(fd, F_SETLK, &whole) == 0;
    }
    case TLockKind::Lockf:
        return lseek(fd, 0, SEEK_SET) == 0 && lockf(fd, F_TLOCK, 0) == 0;
    }
    return false;
}

// Record locks need a descriptor open for writing; flock takes any.
int OpenForLocking(const fs::path& path, TLockKind kind)
{
    return open(path.c_str(), kind == TLockKind::Flock ? O_RDONLY : O_RDWR);
}

}  // namespace

LockHolder::LockHolder(const fs::path& path, TLockKind kind)
{
    int ready[2];
    if (pipe(ready) != 0)
        std::abort();
    child_ = fork();
    if (child_ == 0) {
        const int fd = OpenForLocking(path, kind);
        char c = fd >= 0 && TakeLock(fd, kind) ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(c, 1) << "another process could not take the " << LockKindName(kind) << " lock on " << path;
}

LockHolder::~LockHolder()
{
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
}

bool AnotherProcessCanLock(const fs::path& path, TLockKind kind)
{
    const pid_t child = fork();
    if (child == 0) {
        const int fd = OpenForLocking(path, kind);
        _exit(fd >= 0 && TakeLock(fd, kind) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::string> RunOnSmallFileSystem(const fs::path& folder, std::size_t bytes,
                                                const std::function<std::string()>& body, std::string* why)
{
    int report[2];
    if (pipe(report) != 0)
        std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        // The superuser needs only a mount namespace of its own; anybody
        // else first becomes root of a user namespace, where allowed.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        std::string failure;
        if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            failure = "no mount namespace: ";
            failure += std::strerror(errno);
        } else if (uid != 0) {
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        std::string options = "size=";
        options += std::to_string(bytes);
        if (failure.empty() && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            (failure = "cannot make the mounts private: ") += std::strerror(errno);
        if (failure.empty() && mount("chicago-test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            (failure = "cannot mount a tmpfs: ") += std::strerror(errno);
        std::string out = failure.empty() ? "1" : "0";
        out += failure.empty() ? body() : failure;
        (void)!write(report[1], out.data(), out.size());
        _exit(0);
    }
    close(report[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    close(report[0]);
    waitpid(child, nullptr, 0);
    if (got.empty() || got[0] != '1') {
        if (why)
            *why = got.empty() ? "the child process reported nothing" : got.substr(1);
        return std::nullopt;
    }
    return got.substr(1);
}

}  // namespace chicago::testing
