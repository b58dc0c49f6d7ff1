#include "platform/dead_runs.h"

#include <cerrno>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/commit_record.h"

namespace chicago {

namespace {

// Opens a hidden file of a folder's sweep and takes its lock: -1 when it is
// no regular file, or held by a live run. The lock is kept while the
// descriptor is open, and the name checked to still name the file locked
// (a run removes its files while it holds them).
int OpenUnheld(int folder, const char* name) noexcept
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat file {}, named {};
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == file.st_ino &&
        named.st_dev == file.st_dev)
        return fd;
    ::close(fd);
    return -1;
}

}  // namespace

bool native::ListHiddenNames(const int& folder, THiddenNames& names) noexcept
{
    // An open file of the folder's own, at its first entry: the folder's
    // descriptor is left as it was.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return false;
    try {
        alignas(dirent64) char buffer[32768];
        for (;;) {
            const ssize_t n = ::getdents64(listing, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (entry->d_name[0] != '.')
                    continue;  // every name a sweep looks at is hidden
                if (IsCommitRecordName(entry->d_name))
                    names.records.emplace_back(entry->d_name);
                else if (IsTemporaryName(entry->d_name))
                    names.temporaries.emplace_back(entry->d_name);
            }
        }
    } catch (...) {
    }
    ::close(listing);
    return true;
}

native::TFile native::OpenDeadRecord(const int& folder, const std::string& name) noexcept
{
    return OpenUnheld(folder, name.c_str());
}

native::TFile native::OpenDeadTemporary(const int& folder, const std::string& name) noexcept
{
    return OpenUnheld(folder, name.c_str());
}

void native::RemoveDeadTemporary(const int& folder, const std::string& name, TFile file) noexcept
{
    struct stat opened {}, named {};
    if (::fstat(file, &opened) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
        ::unlinkat(folder, name.c_str(), 0);
}

void native::RemoveIn(const int& folder, const std::string& name) noexcept { ::unlinkat(folder, name.c_str(), 0); }

native::TFile native::OpenRecord(const std::string& path) noexcept
{
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

std::size_t native::ReadChunk(TFile file, char* buffer, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t n = ::read(file, buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

void native::RenameOver(const std::string& from, const std::string& to) noexcept
{
    (void)::rename(from.c_str(), to.c_str());
}

void native::SyncFolderAt(const std::string& folder) noexcept
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

native::TFolderLook native::LookAtFolder(int folder) noexcept
{
    TFolderLook look;
    struct statx st {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_BTIME, &st) != 0)
        return look;
    look.known = true;
    look.mode = st.stx_mode;
    look.uid = st.stx_uid;
    look.id = {st.stx_dev_major, st.stx_dev_minor, st.stx_ino, 0, 0};
    if ((st.stx_mask & STATX_BTIME) != 0) {
        look.id.born = st.stx_btime.tv_sec;
        look.id.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    return look;
}

// The folders this process has swept: each is swept when a run takes its
// lock, and otherwise once, when a file is first made in it.
bool native::FirstSweep(const TFolderId& folder) noexcept
{
    static std::mutex lock;
    static std::set<TFolderId> swept;
    try {
        const std::lock_guard<std::mutex> guard(lock);
        return swept.insert(folder).second;
    } catch (...) {
        return true;  // swept once more rather than never
    }
}

void native::SweepLockedFolder(const std::string&, TFile lock) noexcept
{
    // Whoever holds the folder first completes what a dead run left; the
    // files this run makes in it need no sweep of their own.
    if (const TFolderLook look = LookAtFolder(lock); look.known)
        (void)FirstSweep(look.id);
    SweepFolder(lock);
}

}  // namespace chicago
