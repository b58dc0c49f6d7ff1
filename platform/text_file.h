// A buffered text file written line by line, each line ended by CR LF.
//
// Create() opens the file for writing, creating it or emptying it. While it
// is open the file holds an exclusive advisory lock, so other programs that
// honour locks may read it but not write it. Every operation that fails
// raises EInOutError with the code of the failure.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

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

    // Writes out the buffer and closes the file.
    void Close();

    bool IsOpen() const noexcept { return fd_ >= 0; }

    static constexpr std::size_t kBufferSize = 64 * 1024;

private:
    void WriteLineSlow(std::string_view text);
    void Flush();
    void WriteAll(const char* data, std::size_t size);

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

// The I/O failure for an operating-system error number: refused access
// gives 5, a full disk 101, too many open files 4, a missing file 2.
[[noreturn]] void RaiseInOutError(int errnoValue);

// The code of a file held locked by another program.
constexpr int kFileHeldByOtherProgram = 32;

}  // namespace chicago
