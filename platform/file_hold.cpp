#include "platform/file_hold.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_events.h"

namespace chicago {

void TFileHold::Release() noexcept
{
    // The last file first: every run takes the same first file first, so
    // while that one is still locked no other run can have begun, and none
    // can then find a later file of this run still held after it has
    // emptied the first.
    for (auto k = kept_.rbegin(); k != kept_.rend(); ++k) {
        ReportFileEvent(TFileEvent::Releasing, k->path);
        ::close(k->fd);
    }
    kept_.clear();
}

bool TFileHold::Holds(const std::string& path) const
{
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return false;
    for (const TKept& k : kept_) {
        struct stat st {};
        if (::fstat(k.fd, &st) == 0 && st.st_dev == named.st_dev && st.st_ino == named.st_ino)
            return true;
    }
    return false;
}

}  // namespace chicago
