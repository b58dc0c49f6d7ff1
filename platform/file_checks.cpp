#include "platform/file_checks.h"

#include <vector>

// The path arithmetic; what the file system says is the operating system's
// (file_checks_posix.cpp, file_checks_win.cpp).

namespace chicago {

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

}  // namespace

void MakeFolders(const std::string& path)
{
    std::vector<std::string> missing;
    for (std::string p = path; KindOfPath(p) == TPathKind::Missing; p = FolderOf(p)) {
        missing.push_back(p);
        if (FolderOf(p) == p)
            break;
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
        MakeFolder(*folder);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of(kSeparators);
#ifdef _WIN32
    // "C:name" lies in drive C's working folder, "C:\name" in its root.
    const bool drive = path.size() >= 2 && path[1] == ':';
    if (drive && (slash == std::string::npos || slash == 2))
        return path.substr(0, slash == std::string::npos ? 2 : 3);
#endif
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return path.substr(0, 1);
    return path.substr(0, slash);
}

int StandardStreamOf(const std::string& path)
{
#ifdef _WIN32
    return path == "-" ? 1 : -1;
#else
    if (path == "-" || path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size() ||
            path.size() > prefix.size() + 9)
            continue;
        int fd = 0;
        for (std::size_t i = prefix.size(); i < path.size(); ++i) {
            if (path[i] < '0' || path[i] > '9')
                return -1;
            fd = fd * 10 + (path[i] - '0');
        }
        return fd;
    }
    return -1;
#endif
}

std::string NameOf(const std::string& path)
{
    std::size_t slash = path.find_last_of(kSeparators);
#ifdef _WIN32
    if (slash == std::string::npos && path.size() >= 2 && path[1] == ':')
        slash = 1;
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace chicago
