#include "platform/output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dead_runs.h"
#include "platform/errors.h"
#include "platform/file_checks.h"
#include "platform/file_events.h"
#include "platform/temporary_cleanup.h"

namespace chicago {

namespace {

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




int DuplicateStream(int stream)
{
    const int fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        RaiseInOutError(errno);
    return fd;
}

// Whether the target, as it is named, is a device or a pipe: a link is
// followed for the look (link tells whether it is one); anything else is
// the file itself.
bool IsDeviceOrPipe(const std::string& target, bool& link)
{
    struct stat st {};
    const bool found = ::lstat(target.c_str(), &st) == 0;
    link = found && S_ISLNK(st.st_mode);
    return (link ? ::stat(target.c_str(), &st) == 0 : found) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The folder's checks (CheckExportFolder's) on the descriptor the file is
// made through: missing 2, no folder 3, not writable 5. A folder that may
// not be read is opened only to be named.
int OpenFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseInOutError(errno);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int e = errno;
        ::close(fd);
        RaiseInOutError(e);
    }
    return fd;
}

// An existing target that may not be replaced: a folder, a read-only file
// (5), and in a folder with the sticky bit a file that neither this user
// nor the folder's owner owns, unless this is the superuser.
void CheckReplaceable(const struct stat& existing, const native::TFolderLook& folder)
{
    if (S_ISDIR(existing.st_mode))
        RaiseInOutError(EISDIR);
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw EInOutError(kFileAccessDenied);
    if (folder.known && (folder.mode & S_ISVTX) != 0) {
        const uid_t me = ::geteuid();
        if (me != 0 && existing.st_uid != me && folder.uid != me)
            throw EInOutError(kFileAccessDenied);
    }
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
        file_.Adopt(DuplicateStream(stream));
        open_ = direct_ = true;
        return;
    }
    bool link = false;
    if (IsDeviceOrPipe(target, link)) {
        // Nothing to replace: written straight to.
        file_.Create(target);
        open_ = direct_ = true;
        return;
    }

    replaced_ = link ? ResolveLinks(target) : target;
    folder_ = OpenFolder(FolderOf(replaced_));

    try {
        name_ = NameOf(replaced_);
        if (name_.empty() || name_ == "." || name_ == "..")
            RaiseInOutError(EISDIR);
        const native::TFolderLook dir = native::LookAtFolder(folder_);
        // A name too long for the folder fails here, before anything is
        // written, not at the rename.
        struct stat existing {};
        existed_ = ::fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
        if (!existed_ && errno != ENOENT)
            RaiseInOutError(errno);
        if (existed_) {
            CheckReplaceable(existing, dir);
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
        if (dir.known && native::FirstSweep(dir.id))
            native::SweepFolder(folder_);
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
        const native::TSignalsHeld held;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporaryName_ = native::TemporaryName(name_);
            fd = ::openat(folder_, temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0 && errno != EEXIST)
                RaiseInOutError(errno);
        }
        if (fd < 0)
            RaiseInOutError(EEXIST);
        temporary_ = native::JoinFolder(FolderOf(replaced_), temporaryName_);
        cleanupSlot_ = native::RegisterTemporary(folder_, temporaryName_);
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
    const native::TSignalsHeld held;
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
            temporary_ = native::JoinFolder(FolderOf(replaced_), temporaryName_);
            cleanupSlot_ = native::RegisterTemporary(folder_, temporaryName_);
            return;
        }
        if (errno != EEXIST)
            RaiseInOutError(errno);
    }
    RaiseInOutError(EEXIST);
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
            const native::TSignalsHeld held;
            if (::renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) != 0)
                RaiseInOutError(errno);
            native::UnregisterTemporary(std::exchange(cleanupSlot_, -1));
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
        const native::TSignalsHeld held;
        native::UnregisterTemporary(std::exchange(cleanupSlot_, -1));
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
        const native::TSignalsHeld held;
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
        native::UnregisterTemporary(std::exchange(cleanupSlot_, -1));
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




}  // namespace chicago
