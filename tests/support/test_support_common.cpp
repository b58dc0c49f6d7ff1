// The tests' helpers that are the same on every platform.
#include "tests/support/test_support.h"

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

std::string LastLine(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const std::size_t nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

void ScratchFolder::Renew()
{
    TearDown();
    SetUp();
}

const char* LockKindName(TLockKind kind)
{
    switch (kind) {
    case TLockKind::Flock: return "flock";
    case TLockKind::Fcntl: return "fcntl";
    case TLockKind::Lockf: return "lockf";
    }
    return "?";
}

}  // namespace chicago::testing
