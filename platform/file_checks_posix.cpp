#include "platform/file_checks.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace chicago {

void CheckExportFolder(const std::string& path)
{
    struct stat st {};
    // A device or a pipe is written in place, whatever its folder allows.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return;
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0)
        RaiseInOutError(errno);
    if (!S_ISDIR(st.st_mode))
        RaiseInOutError(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        RaiseInOutError(errno);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace chicago
