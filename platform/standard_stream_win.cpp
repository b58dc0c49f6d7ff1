#include "platform/standard_stream_win.h"

#include <cerrno>

#include <windows.h>

#include "platform/standard_stream.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

constexpr std::size_t kPendingLimit = 64 * 1024;

void SetErrnoFor(DWORD e)
{
    switch (e) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        errno = EPIPE;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    default:
        errno = EIO;
    }
}

// The length of the longest start of text that ends on a whole UTF-8
// character.
std::size_t WholeCharacters(const std::string& text)
{
    std::size_t end = text.size();
    std::size_t back = 0;
    while (back < 4 && back < end && (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == end)
        return end;
    const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 ? end - 1 - back : end;
}

}  // namespace

TStandardStreamBuf::TStandardStreamBuf(TStandardStream which)
    : handle_(::GetStdHandle(which == TStandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE)), console_(false)
{
    DWORD mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle_, &mode) != 0;
}

TStandardStreamBuf::~TStandardStreamBuf() { sync(); }

TStandardStreamBuf::int_type TStandardStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
    pending_.push_back(traits_type::to_char_type(c));
    if (pending_.size() >= kPendingLimit && sync() != 0)
        return traits_type::eof();
    return c;
}

std::streamsize TStandardStreamBuf::xsputn(const char* s, std::streamsize n)
{
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.size() >= kPendingLimit && sync() != 0)
        return 0;
    return n;
}

int TStandardStreamBuf::sync()
{
    if (pending_.empty())
        return 0;
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
        pending_.clear();
        errno = EBADF;
        return -1;
    }
    if (console_) {
        const std::size_t whole = WholeCharacters(pending_);
        std::wstring wide;
        if (!WideFromUtf8(std::string_view(pending_).substr(0, whole), wide)) {
            // Not UTF-8 after all: shown as the bytes' own code points.
            wide.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
        }
        pending_.erase(0, whole);
        const wchar_t* p = wide.data();
        std::size_t left = wide.size();
        while (left > 0) {
            DWORD written = 0;
            const DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
            if (!::WriteConsoleW(handle_, p, chunk, &written, nullptr) || written == 0) {
                SetErrnoFor(::GetLastError());
                pending_.clear();
                return -1;
            }
            p += written;
            left -= written;
        }
        return 0;
    }
    const char* p = pending_.data();
    std::size_t left = pending_.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        if (!::WriteFile(handle_, p, chunk, &written, nullptr) || written == 0) {
            SetErrnoFor(::GetLastError());
            pending_.clear();
            return -1;
        }
        p += written;
        left -= written;
    }
    pending_.clear();
    return 0;
}

void OpenClosedStandardStreams() noexcept {}

}  // namespace chicago
