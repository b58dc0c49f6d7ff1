#include "platform/text_file.h"

#include <utility>

#include "platform/file_events.h"
#include "platform/native_file.h"

// The buffer and the order of the steps; opening, writing and locking are
// the operating system's (text_file_posix.cpp, text_file_win.cpp).

namespace chicago {

TTextFile::TTextFile() : buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

TTextFile::~TTextFile()
{
    if (file_ != native::kNoFile)
        native::Close(file_);
}


void TTextFile::Adopt(native::TFile file)
{
    Abandon();
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    file_ = file;
    path_.clear();  // reports no events of its own
}

native::TFile TTextFile::Detach() noexcept
{
    used_ = 0;
    return std::exchange(file_, native::kNoFile);
}

void TTextFile::Abandon() noexcept
{
    if (file_ != native::kNoFile)
        native::Close(file_);
    file_ = native::kNoFile;
    used_ = 0;
}

void TTextFile::DropBuffer() noexcept
{
    used_ = 0;
    buffer_.reset();
}

void TTextFile::Flush()
{
    const std::size_t n = used_;
    if (n == 0)
        return;
    used_ = 0;  // what failed to go out is not written again
    WriteAll(buffer_.get(), n);
}

void TTextFile::WriteLineSlow(std::string_view text)
{
    Flush();
    if (text.size() + 2 <= kBufferSize) {
        WriteLine(text);
        return;
    }
    WriteAll(text.data(), text.size());
    WriteAll("\r\n", 2);
}

void TTextFile::Write(std::string_view bytes)
{
    if (bytes.size() <= kBufferSize - used_) {
        bytes.copy(buffer_.get() + used_, bytes.size());
        used_ += bytes.size();
        return;
    }
    Flush();
    WriteAll(bytes.data(), bytes.size());
}

void TTextFile::Close()
{
    if (file_ == native::kNoFile)
        return;
    try {
        Flush();
    } catch (...) {
        native::Close(file_);
        file_ = native::kNoFile;
        throw;
    }
    native::CloseOrRaise(std::exchange(file_, native::kNoFile));
    if (!path_.empty())
        ReportFileEvent(TFileEvent::Closed, path_);
}

}  // namespace chicago
