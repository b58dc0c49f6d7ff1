#include "platform/file_hold.h"

#include <sys/stat.h>
#include <unistd.h>

namespace chicago {

bool TFileHold::Holds(const std::string& path) const
{
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return false;
    for (const TKept& k : kept_) {
        struct stat st {};
        if (::fstat(k.file, &st) == 0 && st.st_dev == named.st_dev && st.st_ino == named.st_ino)
            return true;
    }
    return false;
}

}  // namespace chicago
