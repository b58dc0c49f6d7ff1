// Standard output and standard error of the Windows program, without the C
// runtime's text mode (which would turn "\n" into "\r\n"). A console is
// written with WriteConsoleW, so that the summary sentence shows as Chinese
// whatever the console's code page; anything else (a file, a pipe) receives
// the UTF-8 bytes unchanged, the same bytes as on Linux.
#pragma once

#include <streambuf>
#include <string>

namespace chicago {

enum class TStandardStream { Output, Error };

class TStandardStreamBuf : public std::streambuf {
public:
    explicit TStandardStreamBuf(TStandardStream which);
    ~TStandardStreamBuf() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    // A failed write sets errno as the C library would (EPIPE for a closed
    // pipe, ENOSPC for a full disk, else EIO) and makes the stream bad.
    int sync() override;

private:
    void* handle_;
    bool console_;
    std::string pending_;  // not yet written; for a console, also a character cut in two
};

}  // namespace chicago
