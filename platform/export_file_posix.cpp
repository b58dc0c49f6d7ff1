#include "platform/export_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/file_checks.h"

namespace chicago {

namespace {

// Creates ".<name>.tmp-XXXXXX" in the folder, with a fresh random suffix
// until one is free. The mode is the usual 0666 less the umask.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = (folder == "/" ? "/" : folder + "/") + native::TemporaryName(name);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            RaiseInOutError(errno);
    }
    RaiseInOutError(EEXIST);
}

}  // namespace

void TExportFile::Create(const std::string& target)
{
    Discard();
    target_ = target;
    replaced_ = target;

    CheckExportFolder(target);
    if (NameOf(target).empty() || NameOf(target) == "." || NameOf(target) == "..")
        RaiseInOutError(EISDIR);

    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A device or a pipe: nothing to replace, write straight to it.
        file_.Create(target);
        open_ = true;
        return;
    }
    if (exists && S_ISDIR(st.st_mode))
        RaiseInOutError(EISDIR);
    if (exists) {
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            throw EInOutError(kFileAccessDenied);
        struct stat link {};
        if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char* real = ::realpath(target.c_str(), nullptr);
            if (real == nullptr)
                RaiseInOutError(errno);
            replaced_ = real;
            std::free(real);
        }
        const int fd = ::open(replaced_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            RaiseInOutError(errno);
        targetLock_ = fd;
        try {
            TTextFile::LockExclusively(fd);
        } catch (...) {
            ReleaseTarget();
            throw;
        }
    }

    try {
        const int fd = CreateTemporary(FolderOf(replaced_), NameOf(replaced_), temporary_);
        file_.Adopt(fd);
        open_ = true;
        if (exists)
            (void)::fchmod(fd, st.st_mode & 07777);
    } catch (...) {
        temporary_.clear();
        ReleaseTarget();
        throw;
    }
}

void TExportFile::ReplaceTarget()
{
    if (::rename(temporary_.c_str(), replaced_.c_str()) != 0)
        RaiseInOutError(errno);
}

}  // namespace chicago
