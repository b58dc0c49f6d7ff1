// A file read from start to end in pieces, for inputs too long to hold
// whole (a rain gauge's records of many years). Only regular files are
// opened: a folder, device, pipe or socket is refused before anything is
// read, and opening never waits on a pipe that has no writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/native_file.h"

namespace chicago {

class TInputStream {
public:
    enum class TOpened { Regular, Missing, NotRegular };

    TInputStream() = default;
    ~TInputStream();
    TInputStream(const TInputStream&) = delete;
    TInputStream& operator=(const TInputStream&) = delete;

    // Opens the file (a UTF-8 path). Missing: it does not exist;
    // NotRegular: it is a folder, device, pipe or socket, and stays closed.
    // Any other failure raises EInOutError with its code.
    TOpened Open(const std::string& path);

    // Reads up to `size` bytes into `buffer`; 0 at the end. A failure
    // raises EInOutError with its code.
    std::size_t Read(char* buffer, std::size_t size);

    // The file's size when it was opened, in bytes.
    std::uint64_t Size() const noexcept { return size_; }

    void Close() noexcept;

private:
    native::TFile file_ = native::kNoFile;
    std::uint64_t size_ = 0;
};

}  // namespace chicago
