// A buffered text file written line by line, each line ended by CR LF.
//
// On Linux, Create() opens the file for writing, creating it or emptying it. A regular
// file is locked before it is emptied, with both an flock and an
// open-file-description record lock over the whole file, so that other
// programs that honour either kind may read it but not write it; a file that
// another program holds with either kind (flock, fcntl or lockf) is left
// intact and refused with 32. Devices and pipes are never locked: their lock
// would be shared by every program on the machine.
//
// The lock lasts until Close(). The data files and exports are not written
// in place but through TOutputFile, which writes a temporary with this
// class and puts it in place whole.
//
// On Windows, Create() opens the file with CreateFileW, sharing it for
// reading only: a file that another program has open for writing, or holds
// without sharing, is left intact and refused with Windows' own 32, and
// while this file is open other programs may read it but not write it. A
// file with the read-only attribute is refused with 5, for every user.
// Windows' error codes (GetLastError) go into EInOutError unchanged: 2, 3,
// 5, 32, 112 ... Paths are UTF-8, turned into UTF-16 for the system.
//
// Every operation that fails raises EInOutError
// with the code of the failure.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/native_file.h"

namespace chicago {

class TTextFile {
public:
    TTextFile();
    ~TTextFile();  // closes an open file without writing out its buffer
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    void Create(const std::string& path);

    void WriteLine(std::string_view text)
    {
        const std::size_t need = text.size() + 2;
        if (need > kBufferSize - used_) [[unlikely]] {
            WriteLineSlow(text);
            return;
        }
        char* out = buffer_.get() + used_;
        text.copy(out, text.size());
        out[text.size()] = '\r';
        out[text.size() + 1] = '\n';
        used_ += need;
    }

    // Appends bytes as they are, without a line end.
    void Write(std::string_view bytes);

    // Writes out the buffer and closes the file. A failure closes it too.
    void Close();

    bool IsOpen() const noexcept { return file_ != native::kNoFile; }

    static constexpr std::size_t kBufferSize = 64 * 1024;

private:
    friend class TOutputFile;

    // Takes over a file opened for writing, as if Create had opened it.
    void Adopt(native::TFile file);
    // Lets go of the buffer of a file whose lines are all written out (a
    // batch keeps many files open at once); Adopt() and Create() make a
    // new one.
    void DropBuffer() noexcept;
    // Hands the open file over without closing it; the buffer must have
    // been written out.
    native::TFile Detach() noexcept;
    // Closes the file without writing out the buffer.
    void Abandon() noexcept;
    // Locks an open regular file exclusively, both kinds, without waiting;
    // raises 32 when another open file holds either kind.
#ifndef _WIN32
    static void LockExclusively(int fd);
#endif
    void WriteLineSlow(std::string_view text);
    void Flush();
    void WriteAll(const char* data, std::size_t size);

    native::TFile file_ = native::kNoFile;
    std::string path_;  // as the caller named it, for the file events
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace chicago
