#include "platform/dead_runs.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/commit_record.h"
#include "platform/native_file.h"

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

bool ReadRecord(int fd, native::TCommitRecord& record) noexcept
{
    try {
        std::string text;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(chunk, static_cast<std::size_t>(n));
            if (text.size() > (16u << 20))
                return false;
        }
        return native::DecodeCommitRecord(text, record);
    } catch (...) {
        return false;
    }
}

bool RecordIsWhole(const std::string& path) noexcept
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    native::TCommitRecord record;
    const bool whole = ReadRecord(fd, record);
    ::close(fd);
    return whole;
}

void SyncFolderAt(const std::string& folder) noexcept
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// The hidden names of a folder that a sweep looks at, from one listing:
// the commit records and the temporaries. False for a folder that may not
// be read (opened only to be named): it is not listed.
struct THiddenNames {
    std::vector<std::string> records;
    std::vector<std::string> temporaries;
};

bool ListHiddenNames(int folder, THiddenNames& names) noexcept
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
                if (native::IsCommitRecordName(entry->d_name))
                    names.records.emplace_back(entry->d_name);
                else if (native::IsTemporaryName(entry->d_name))
                    names.temporaries.emplace_back(entry->d_name);
            }
        }
    } catch (...) {
    }
    ::close(listing);
    return true;
}

// Completes the sets whose runs died while they put them in place: each
// record of a dead run names its set; while the set's deciding record is
// whole, the temporaries it names still there are renamed to their
// targets, the folders synced and the records removed. A record whose
// deciding record is gone or torn was written by a run that died before
// its first rename: it goes, and its temporaries with the rest.
void CompleteDeadCommits(int folder, const std::vector<std::string>& records) noexcept
{
    for (const std::string& name : records) {
        const int fd = OpenUnheld(folder, name.c_str());
        if (fd < 0)
            continue;
        native::TCommitRecord record;
        if (!ReadRecord(fd, record)) {
            ::unlinkat(folder, name.c_str(), 0);  // torn: no rename had begun
            ::close(fd);
            continue;
        }
        if (RecordIsWhole(record.deciding)) {
            std::set<std::string> folders;
            for (const native::TCommitEntry& e : record.entries) {
                const std::string from = native::JoinFolder(e.folder, e.temporary), to = native::JoinFolder(e.folder, e.target);
                (void)::rename(from.c_str(), to.c_str());  // a temporary already renamed is gone
                folders.insert(e.folder);
            }
            for (const std::string& f : folders)
                SyncFolderAt(f);
            for (const std::string& other : record.others)
                (void)::unlink(other.c_str());
            (void)::unlink(record.deciding.c_str());
        }
        ::unlinkat(folder, name.c_str(), 0);
        ::close(fd);
    }
}

}  // namespace

// Completes what dead runs left half put in place (CompleteDeadCommits),
// then removes the temporaries that runs no longer alive left in the
// folder (their lock is free), both from one listing. A temporary found
// free is removed only after the records are looked at again: its run may
// have written a record after the listing and died since.
void native::SweepFolder(int folder) noexcept
{
    THiddenNames names;
    if (!ListHiddenNames(folder, names))
        return;
    CompleteDeadCommits(folder, names.records);
    std::vector<std::pair<std::string, int>> dead;
    try {
        for (const std::string& name : names.temporaries) {
            const int fd = OpenUnheld(folder, name.c_str());
            if (fd >= 0)
                dead.emplace_back(name, fd);
        }
    } catch (...) {
    }
    if (!dead.empty()) {
        THiddenNames again;
        if (ListHiddenNames(folder, again))
            CompleteDeadCommits(folder, again.records);
    }
    for (const auto& [name, fd] : dead) {
        struct stat file {}, named {};
        if (::fstat(fd, &file) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == file.st_ino && named.st_dev == file.st_dev)
            ::unlinkat(folder, name.c_str(), 0);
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
