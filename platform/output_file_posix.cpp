#include "platform/output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <compare>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/commit_record.h"
#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/file_events.h"

namespace chicago {

namespace {

// ---- the temporaries a signal must remove -----------------------------------
//
// A fixed table, so that the signal handler reads it without allocating or
// locking: a slot holds the folder's descriptor and the temporary's name in
// it while the temporary has a name. The names lie apart, zero-filled, so
// that a run touches the pages of those it uses only: the slots alone are
// set up when the program starts.

struct TCleanupSlot {
    std::atomic<int> folder{-1};
    bool record = false;  // a commit record: removed before any temporary
};
constexpr int kCleanupSlots = 256;
constinit TCleanupSlot cleanupSlots[kCleanupSlots];
char cleanupNames[kCleanupSlots][NAME_MAX + 1];

int RegisterTemporary(int folder, const std::string& name, bool record = false) noexcept
{
    if (name.size() > NAME_MAX)
        return -1;
    for (int i = 0; i < kCleanupSlots; ++i) {
        TCleanupSlot& slot = cleanupSlots[i];
        int expected = -1;
        // -2 marks a slot being filled: the handler skips it.
        if (slot.folder.compare_exchange_strong(expected, -2)) {
            std::memcpy(cleanupNames[i], name.c_str(), name.size() + 1);
            slot.record = record;
            slot.folder.store(folder);
            return i;
        }
    }
    return -1;  // more temporaries than slots: these are left to the next run
}

void UnregisterTemporary(int slot) noexcept
{
    if (slot >= 0)
        cleanupSlots[slot].folder.store(-1);
}

// Idle, renaming a set into place (a signal then waits), or ending.
enum : int { kIdle, kCommitting, kEnding };
std::atomic<int> commitState{kIdle};
std::atomic<int> commitDepth{0};
std::atomic<int> pendingSignal{0};

extern "C" void RemoveTemporariesAndEnd(int signal)
{
    int state = kIdle;
    if (!commitState.compare_exchange_strong(state, kEnding)) {
        if (state == kCommitting) {
            // The set is being renamed into place: the signal is acted on
            // once the last rename is done (EndCommit).
            pendingSignal.store(signal);
            return;
        }
        // Another thread is ending the process already.
        for (;;)
            ::pause();
    }
    // The records first: a temporary that no record names is a dead run's
    // to remove, never one to complete.
    for (const bool records : {true, false})
        for (int i = 0; i < kCleanupSlots; ++i) {
            const int folder = cleanupSlots[i].folder.load();
            if (folder >= 0 && cleanupSlots[i].record == records)
                ::unlinkat(folder, cleanupNames[i], 0);
        }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Keeps the cleanup signals away while a temporary gets or loses its name
// and the table is changed to match, so that the handler never removes a
// name that is not (or no longer) this run's.
class TSignalsHeld {
public:
    TSignalsHeld() noexcept
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Tests play out what happens on file systems without unnamed temporaries:
// in the process with SetNamedTemporariesForTests, in a program they start
// with CHICAGO_STORM_NAMED_TEMPORARIES set.
std::atomic<int> namedTemporaries{-1};

bool UnnamedTemporaries()
{
    int named = namedTemporaries.load();
    if (named < 0) {
        named = std::getenv("CHICAGO_STORM_NAMED_TEMPORARIES") != nullptr ? 1 : 0;
        namedTemporaries.store(named);
    }
    return named == 0;
}

// Follows a chain of symbolic links to the file it ends in, which need not
// exist: the file a link to nothing names is the one to create.
std::string ResolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            RaiseInOutError(errno);
        if (static_cast<std::size_t>(n) >= link.size())
            RaiseInOutError(ENAMETOOLONG);
        link.resize(static_cast<std::size_t>(n));
        if (link.empty())
            RaiseInOutError(ENOENT);
        const std::string folder = FolderOf(path);
        path = link[0] == '/' || folder == "." ? link : (folder == "/" ? "/" : folder + "/") + link;
    }
    RaiseInOutError(ELOOP);
}

// A lock that cannot be had because another open file holds one.
bool HeldElsewhere(int e) { return e == EWOULDBLOCK || e == EAGAIN || e == EACCES || e == EINTR; }

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (folder == ".")
        return name;
    return (folder.back() == '/' ? folder : folder + "/") + name;
}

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
                const std::string from = JoinFolder(e.folder, e.temporary), to = JoinFolder(e.folder, e.target);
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

// Completes what dead runs left half put in place (CompleteDeadCommits),
// then removes the temporaries that runs no longer alive left in the
// folder (their lock is free), both from one listing. A temporary found
// free is removed only after the records are looked at again: its run may
// have written a record after the listing and died since.
void SweepFolder(int folder) noexcept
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

// A folder as this process's sweeps tell folders apart: its device, its
// inode and, where the file system keeps it, its birth time, so that a
// folder made where a removed one was, on its inode, counts as another.
struct TFolderId {
    std::uint32_t major = 0, minor = 0;
    std::uint64_t inode = 0;
    std::int64_t born = 0;
    std::uint32_t bornNanoseconds = 0;
    auto operator<=>(const TFolderId&) const = default;
};

bool LookAtFolder(int folder, struct statx& st, TFolderId& id) noexcept
{
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_BTIME, &st) != 0)
        return false;
    id = {st.stx_dev_major, st.stx_dev_minor, st.stx_ino, 0, 0};
    if ((st.stx_mask & STATX_BTIME) != 0) {
        id.born = st.stx_btime.tv_sec;
        id.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    return true;
}

// The folders this process has swept: each is swept when a run takes its
// lock, and otherwise once, when a file is first made in it.
bool FirstSweep(const TFolderId& folder) noexcept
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

std::string AbsoluteFolder(const std::string& folder)
{
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr)
        RaiseInOutError(errno);
    std::string path = resolved;
    std::free(resolved);
    return path;
}

}  // namespace

void native::SetNamedTemporariesForTests(bool named) noexcept { namedTemporaries.store(named ? 1 : 0); }

void TOutputFile::Create(const std::string& target)
{
    Discard();
    target_ = target;
    replaced_ = target;

    // Standard output and error are written through the program's own
    // descriptor: reopening /dev/stdout would start a log appended to at
    // its first byte, and renaming over it would replace the log.
    if (const int stream = StandardStreamOf(target); stream >= 0) {
        const int fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
        if (fd < 0)
            RaiseInOutError(errno);
        file_.Adopt(fd);
        open_ = direct_ = true;
        return;
    }
    // The target as it is named: a link is followed for the check below and
    // resolved; anything else is the file itself.
    struct stat st {};
    const bool found = ::lstat(target.c_str(), &st) == 0;
    const bool link = found && S_ISLNK(st.st_mode);
    if ((link ? ::stat(target.c_str(), &st) == 0 : found) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A device or a pipe: nothing to replace, write straight to it.
        file_.Create(target);
        open_ = direct_ = true;
        return;
    }

    replaced_ = link ? ResolveLinks(target) : target;
    // The folder's checks (CheckExportFolder's) on the descriptor the file
    // is made through: missing 2, no folder 3, not writable 5.
    const std::string folder = FolderOf(replaced_);
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 && errno == EACCES)
        folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        RaiseInOutError(errno);

    try {
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            RaiseInOutError(errno);
        name_ = NameOf(replaced_);
        if (name_.empty() || name_ == "." || name_ == "..")
            RaiseInOutError(EISDIR);
        struct statx dir {};
        TFolderId id;
        const bool dirKnown = LookAtFolder(folder_, dir, id);
        // A name too long for the folder fails here, before anything is
        // written, not at the rename.
        struct stat existing {};
        existed_ = ::fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
        if (!existed_ && errno != ENOENT)
            RaiseInOutError(errno);
        if (existed_) {
            if (S_ISDIR(existing.st_mode))
                RaiseInOutError(EISDIR);
            if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                throw EInOutError(kFileAccessDenied);
            // In a folder with the sticky bit, only the file's owner, the
            // folder's owner or the superuser may rename over the file.
            if (dirKnown && (dir.stx_mode & S_ISVTX) != 0) {
                const uid_t me = ::geteuid();
                if (me != 0 && existing.st_uid != me && dir.stx_uid != me)
                    throw EInOutError(kFileAccessDenied);
            }
            const int fd = ::openat(folder_, name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
            if (fd < 0)
                RaiseInOutError(errno);
            targetLock_ = fd;
            TTextFile::LockExclusively(fd);
            ownerUid_ = existing.st_uid;
            ownerGid_ = existing.st_gid;
            mode_ = existing.st_mode & 07777;
        }
        // Dead runs' leftovers go once a process, unless a run swept the
        // folder already when it took its lock.
        if (dirKnown && FirstSweep(id))
            SweepFolder(folder_);
        OpenTemporary();
    } catch (...) {
        Discard();
        throw;
    }
    open_ = true;
    ReportFileEvent(TFileEvent::Created, target_);
}

void TOutputFile::OpenTemporary()
{
    int fd = -1;
    if (UnnamedTemporaries()) {
        fd = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // A file system without unnamed files says so in one of these ways.
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            RaiseInOutError(errno);
    }
    if (fd < 0) {
        const TSignalsHeld held;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporaryName_ = native::TemporaryName(name_);
            fd = ::openat(folder_, temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0 && errno != EEXIST)
                RaiseInOutError(errno);
        }
        if (fd < 0)
            RaiseInOutError(EEXIST);
        temporary_ = JoinFolder(FolderOf(replaced_), temporaryName_);
        cleanupSlot_ = RegisterTemporary(folder_, temporaryName_);
    }
    file_.Adopt(fd);
    // Locked as the target is: other programs honouring locks, and later
    // runs looking for dead runs' temporaries, see it held while this run
    // lives; after the rename it is the target, held until Release().
    TTextFile::LockExclusively(fd);
    if (existed_) {
        // The owner first: changing it may clear the set-id bits.
        (void)!::fchown(fd, ownerUid_, ownerGid_);
        (void)::fchmod(fd, mode_);
    }
}

// An unnamed file is linked by its descriptor (AT_EMPTY_PATH) where the
// kernel lets its opener do so (Linux 6.10 on, or a privileged process),
// else through /proc, whose look-up costs about as much again as the link.
namespace {
std::atomic<bool> linkByDescriptor{true};
}  // namespace

void TOutputFile::NameTemporary()
{
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", file_.file_);
    const TSignalsHeld held;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = native::TemporaryName(name_);
        int linked = -1;
        bool done = false;
        if (linkByDescriptor.load(std::memory_order_relaxed)) {
            linked = ::linkat(file_.file_, "", folder_, name.c_str(), AT_EMPTY_PATH);
            // Refused to this process: ENOENT (EPERM on some kernels).
            done = linked == 0 || (errno != ENOENT && errno != EPERM);
            if (!done)
                linkByDescriptor.store(false, std::memory_order_relaxed);
        }
        if (!done)
            linked = ::linkat(AT_FDCWD, proc, folder_, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0) {
            temporaryName_ = name;
            temporary_ = JoinFolder(FolderOf(replaced_), temporaryName_);
            cleanupSlot_ = RegisterTemporary(folder_, temporaryName_);
            return;
        }
        if (errno != EEXIST)
            RaiseInOutError(errno);
    }
    RaiseInOutError(EEXIST);
}

void TOutputFile::Complete(bool sync)
{
    if (!open_ || finished_)
        return;
    try {
        if (direct_) {
            file_.Close();
        } else {
            file_.Flush();
            // Durable before it replaces anything; a disk that fills only
            // now (delayed allocation) fails here, with the old file intact.
            if (sync && ::fsync(file_.file_) != 0 && errno != EINVAL && errno != EROFS)
                RaiseInOutError(errno);
            file_.DropBuffer();
        }
    } catch (...) {
        Discard();
        throw;
    }
    finished_ = true;
    ReportFileEvent(TFileEvent::Closed, target_);
}

void TOutputFile::Stage()
{
    if (!open_ || staged_)
        return;
    Finish();
    try {
        if (!direct_ && temporary_.empty())
            NameTemporary();
    } catch (...) {
        Discard();
        throw;
    }
    staged_ = true;
}

void TOutputFile::SyncFolder() noexcept
{
    if (folder_ >= 0)
        (void)::fsync(folder_);
}

void TOutputFile::RenameInto()
{
    if (!open_)
        return;
    Stage();
    if (!direct_) {
        ReportFileEvent(TFileEvent::Committing, target_);
        {
            const TSignalsHeld held;
            if (::renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) != 0)
                RaiseInOutError(errno);
            UnregisterTemporary(std::exchange(cleanupSlot_, -1));
        }
        temporary_.clear();
        kept_ = file_.Detach();
        // The old file is let go of at Release(): freeing a large file's
        // blocks takes time, which is better spent after the last rename
        // of the set than between two of them.
    }
    open_ = false;
    ReportFileEvent(TFileEvent::Committed, target_);
}

void TOutputFile::Leave() noexcept
{
    if (!temporary_.empty()) {
        const TSignalsHeld held;
        UnregisterTemporary(std::exchange(cleanupSlot_, -1));
        temporary_.clear();
    }
    file_.Abandon();
    open_ = direct_ = finished_ = staged_ = false;
    Release();
}

void TOutputFile::Discard() noexcept
{
    file_.Abandon();
    if (!temporary_.empty()) {
        const TSignalsHeld held;
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
        UnregisterTemporary(std::exchange(cleanupSlot_, -1));
        temporary_.clear();
    }
    open_ = direct_ = finished_ = staged_ = false;
    Release();
}

void TOutputFile::CloseFolder() noexcept
{
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
}

void TFileSet::LockFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;  // the files' own checks say what is wrong with the folder
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (HeldElsewhere(e))
            throw EInOutError(kFileHeldByOtherProgram);
        return;  // a file system that keeps no locks
    }
    folderLocks_.push_back(fd);
    // Whoever holds the folder first completes what a dead run left; the
    // files this run makes in it need no sweep of their own.
    struct statx st {};
    if (TFolderId id; LookAtFolder(fd, st, id))
        (void)FirstSweep(id);
    SweepFolder(fd);
}

void TFileSet::WriteRecords(bool sync)
{
    // One record in each folder of the set, written only where more than
    // one file is renamed: a single rename needs none.
    std::vector<TOutputFile*> renamed;
    for (TEntry& e : files_)
        if (e.file->open_ && !e.file->direct_)
            renamed.push_back(e.file.get());
    if (renamed.size() < 2)
        return;
    native::TCommitRecord record;
    std::vector<std::pair<std::string, int>> folders;  // absolute path, descriptor
    std::vector<std::pair<std::string, std::string>> resolved;  // each folder as named resolved once
    for (TOutputFile* f : renamed) {
        const std::string named = FolderOf(f->replaced_);
        std::string folder;
        for (const auto& [n, absolute] : resolved)
            if (n == named)
                folder = absolute;
        if (folder.empty())
            folder = resolved.emplace_back(named, AbsoluteFolder(named)).second;
        record.entries.push_back({folder, f->temporaryName_, f->name_});
        bool known = false;
        for (const auto& [path, fd] : folders)
            known = known || path == folder;
        if (!known)
            folders.emplace_back(folder, f->folder_);
    }
    // The first folder's record decides; the others are written before it
    // and removed before it.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < folders.size(); ++i)
        names.push_back(native::CommitRecordName());
    record.deciding = JoinFolder(folders[0].first, names[0]);
    for (std::size_t i = 1; i < folders.size(); ++i)
        record.others.push_back(JoinFolder(folders[i].first, names[i]));
    const std::string text = native::EncodeCommitRecord(record);
    for (std::size_t k = folders.size(); k-- > 0;) {
        const int folder = folders[k].second;
        TRecordFile r;
        r.folder = folders[k].first;
        r.name = names[k];
        {
            const TSignalsHeld held;
            r.folderFile = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
            if (r.folderFile < 0)
                RaiseInOutError(errno);
            r.file = ::openat(r.folderFile, r.name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
            if (r.file < 0) {
                const int e = errno;
                ::close(r.folderFile);
                RaiseInOutError(e);
            }
            r.cleanupSlot = RegisterTemporary(r.folderFile, r.name, true);
            records_.push_back(r);
        }
        // Held while this run lives: a later run completes only a dead run's set.
        (void)::flock(r.file, LOCK_EX | LOCK_NB);
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(r.file, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                RaiseInOutError(n < 0 ? errno : ENOSPC);
            done += static_cast<std::size_t>(n);
        }
        if (sync && ::fsync(r.file) != 0 && errno != EINVAL && errno != EROFS)
            RaiseInOutError(errno);
    }
}

void TFileSet::RemoveRecords() noexcept
{
    // In the order written: the deciding record, written last, goes last.
    if (records_.empty())
        return;
    const TSignalsHeld held;
    for (TRecordFile& r : records_) {
        ::unlinkat(r.folderFile, r.name.c_str(), 0);
        UnregisterTemporary(r.cleanupSlot);
        ::close(r.file);
        ::close(r.folderFile);
    }
    records_.clear();
}

void TFileSet::LeaveRecords() noexcept
{
    if (records_.empty())
        return;
    const TSignalsHeld held;
    for (TRecordFile& r : records_) {
        UnregisterTemporary(r.cleanupSlot);
        ::close(r.file);
        ::close(r.folderFile);
    }
    records_.clear();
}

void TFileSet::SyncFolders() noexcept
{
    // A lone file's folder needs no look at which it is.
    if (files_.size() == 1) {
        files_[0].file->SyncFolder();
        return;
    }
    std::set<std::pair<dev_t, ino_t>> synced;
    for (TEntry& e : files_) {
        struct stat st {};
        const int folder = e.file->folder_;
        if (folder >= 0 && ::fstat(folder, &st) == 0 && synced.insert({st.st_dev, st.st_ino}).second)
            (void)::fsync(folder);
    }
}

void TFileSet::SyncFileSystems(const std::vector<TFileSet*>& sets)
{
    std::set<dev_t> synced;
    for (TFileSet* set : sets)
        for (TEntry& e : set->files_) {
            struct stat st {};
            const int folder = e.file->folder_;
            if (folder >= 0 && ::fstat(folder, &st) == 0 && synced.insert(st.st_dev).second &&
                ::syncfs(folder) != 0)
                RaiseInOutError(errno);
        }
}

void native::BeginCommit() noexcept
{
    if (commitDepth.fetch_add(1) > 0)
        return;
    int state = kIdle;
    if (!commitState.compare_exchange_strong(state, kCommitting))
        for (;;)
            ::pause();  // a signal is ending the process: nothing more is renamed
}

void native::EndCommit() noexcept
{
    if (commitDepth.fetch_sub(1) > 1)
        return;
    commitState.store(kIdle);
    if (const int signal = pendingSignal.exchange(0); signal != 0)
        RemoveTemporariesAndEnd(signal);
}

void InstallTemporaryCleanup() noexcept
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal ignored by whoever started the program stays ignored.
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &action, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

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
