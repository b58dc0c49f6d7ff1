#include "tests/support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace chicago::testing {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int OpenDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

void MakeReadOnly(const fs::path& path)
{
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

void ScratchFolder::SetUp()
{
    std::string tmpl = (fs::temp_directory_path() / "chicago-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
}

void ScratchFolder::TearDown()
{
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void ScratchFolder::Renew()
{
    TearDown();
    SetUp();
}

LockHolder::LockHolder(const fs::path& path)
{
    int ready[2];
    if (pipe(ready) != 0)
        std::abort();
    child_ = fork();
    if (child_ == 0) {
        const int fd = open(path.c_str(), O_RDONLY);
        flock(fd, LOCK_EX);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    close(ready[1]);
}

LockHolder::~LockHolder()
{
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
}

}  // namespace chicago::testing
