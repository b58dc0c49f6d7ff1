// Helpers the tests share: a scratch folder, file contents, descriptors,
// and a file held locked by another process.
#pragma once

#include <sys/types.h>

#include <filesystem>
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

// Another process that holds an exclusive lock on a file until destroyed.
class LockHolder {
public:
    explicit LockHolder(const fs::path& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    pid_t child_ = -1;
};

}  // namespace chicago::testing
