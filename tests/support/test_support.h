// Helpers the tests share: a scratch folder, file contents, descriptors,
// and a file held locked by another process.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace chicago::testing {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path);

// The number of descriptors this process holds open.
int OpenDescriptors();

// Makes a regular file read-only for everybody.
void MakeReadOnly(const fs::path& path);

// A fixture with a fresh scratch folder, removed afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts again with an empty folder.
    void Renew();

    fs::path dir;
};

// The kinds of lock other programs take on a whole file.
enum class TLockKind {
    Flock,  // flock(LOCK_EX)
    Fcntl,  // a classic record lock, fcntl(F_SETLK, F_WRLCK)
    Lockf,  // lockf(F_TLOCK), a record lock from offset 0 to the end
};
const char* LockKindName(TLockKind kind);

// Another process that holds an exclusive lock of that kind on a file until
// destroyed. The constructor returns once the lock is taken; a lock that
// cannot be taken fails the test.
class LockHolder {
public:
    explicit LockHolder(const fs::path& path, TLockKind kind = TLockKind::Flock);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    pid_t child_ = -1;
};

// Whether another process could take an exclusive lock of that kind on the
// file right now (it lets go at once).
bool AnotherProcessCanLock(const fs::path& path, TLockKind kind);

// Runs body in a child process in which a tmpfs of the given size is
// mounted on folder (a private mount, gone with the child), and returns
// what body returned. Returns std::nullopt with the reason in why when no
// such file system can be made here (no mount namespaces, no privilege).
std::optional<std::string> RunOnSmallFileSystem(const fs::path& folder, std::size_t bytes,
                                                const std::function<std::string()>& body, std::string* why);

}  // namespace chicago::testing
