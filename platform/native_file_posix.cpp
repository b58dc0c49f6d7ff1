#include "platform/native_file.h"

#include <cerrno>

#include <unistd.h>

#include "platform/errors.h"

namespace chicago::native {

void Close(TFile file) noexcept { ::close(file); }

void CloseOrRaise(TFile file)
{
    if (::close(file) != 0 && errno != EINTR)
        RaiseInOutError(errno);
}

void Remove(const std::string& path) noexcept { ::unlink(path.c_str()); }

}  // namespace chicago::native
