// The tests' helpers on Windows (run under Wine here). A file "held by
// another program" is a second handle, open for writing and sharing only
// reading, so that the tests can still read what the file holds: to
// Windows' sharing rules a handle of this process and one of another are
// alike. (A holder that shares nothing at all: test_output_file_win.cpp.)
#include "tests/support/test_support.h"

#include <windows.h>

#include <random>

namespace chicago::testing {

namespace {

// The tests compute in the x87's full precision, as the program does.
const bool kFullPrecision = [] {
    unsigned short control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>(control | 0x0300);
    __asm__ __volatile__("fldcw %0" : : "m"(control));
    return true;
}();

HANDLE HoldForWriting(const fs::path& path)
{
    return ::CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// The handles, which stand for the descriptors here.
int OpenDescriptors()
{
    DWORD count = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &count);
    return static_cast<int>(count);
}

void MakeReadOnly(const fs::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.wstring().c_str());
    ::SetFileAttributesW(path.wstring().c_str(), attributes | FILE_ATTRIBUTE_READONLY);
}

void ScratchFolder::SetUp()
{
    static std::mt19937_64 random{std::random_device{}() ^ ::GetCurrentProcessId()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("chicago-test-" + std::to_string(random() % 1000000000));
        if (::CreateDirectoryW(candidate.wstring().c_str(), nullptr)) {
            dir = candidate;
            return;
        }
    }
    FAIL() << "no scratch folder could be made in " << fs::temp_directory_path();
}

void ScratchFolder::TearDown()
{
    std::error_code ec;
    // Read-only files are not removed on Windows; clear the attribute first.
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        ::SetFileAttributesW(e.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(dir, ec);
}

// Windows knows one kind: every kind is a writer that shares reading, kept in
// child_ (a 64-bit pid_t with MinGW-w64).
LockHolder::LockHolder(const fs::path& path, TLockKind)
{
    static_assert(sizeof(pid_t) >= sizeof(HANDLE));
    const HANDLE h = HoldForWriting(path);
    if (h == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot hold " << path << ": error " << ::GetLastError();
        return;
    }
    child_ = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(h));
}

LockHolder::~LockHolder()
{
    if (child_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(child_)));
}

bool AnotherProcessCanLock(const fs::path& path, TLockKind)
{
    const HANDLE h = HoldForWriting(path);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(h);
    return true;
}

std::optional<std::string> RunOnSmallFileSystem(const fs::path&, std::size_t, const std::function<std::string()>&,
                                                std::string* why)
{
    if (why)
        *why = "Windows mounts no small file system for a test (the Windows tests fill the disk through the file layer's hook)";
    return std::nullopt;
}

}  // namespace chicago::testing
