#include "platform/file_checks.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/path_text.h"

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

TPathKind KindOfPath(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return TPathKind::Missing;
    if (S_ISDIR(st.st_mode))
        return TPathKind::Folder;
    return S_ISREG(st.st_mode) ? TPathKind::File : TPathKind::Device;
}

std::string FileNameProblem(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return "names a folder, not a file";
    return {};
}

std::string ComparablePath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path absolute = fs::absolute(PathFromUtf8(path), ec);
    if (ec)
        return path;
    const fs::path full = fs::weakly_canonical(absolute, ec);
    return Utf8FromPath(ec ? absolute.lexically_normal() : full);
}

void MakeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        RaiseInOutError(errno);
    if (KindOfPath(path) != TPathKind::Folder)
        RaiseInOutError(ENOTDIR);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::size_t RaiseOpenFileLimit()
{
    struct rlimit r {};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0)
        return 256;
    if (r.rlim_cur < r.rlim_max) {
        rlimit raised = r;
        raised.rlim_cur = r.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            r = raised;
    }
    return r.rlim_cur != RLIM_INFINITY ? static_cast<std::size_t>(r.rlim_cur) : std::size_t{1} << 20;
}

}  // namespace chicago
