#include "platform/text_file.h"

#include <atomic>
#include <utility>

#include <windows.h>

#include "platform/errors.h"
#include "platform/file_events.h"
#include "platform/wide_text_win.h"

namespace chicago {

namespace {

std::atomic<long long> diskSpaceForTests{-1};

[[noreturn]] void RaiseLastError() { throw EInOutError(static_cast<int>(::GetLastError())); }

// Closes a handle unless released: the failure paths of Open.
class THandle {
public:
    explicit THandle(HANDLE h) noexcept : h_(h) {}
    ~THandle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(h_);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE get() const noexcept { return h_; }
    HANDLE release() noexcept { return std::exchange(h_, INVALID_HANDLE_VALUE); }

private:
    HANDLE h_;
};

HANDLE AsHandle(native::TFile file) { return reinterpret_cast<HANDLE>(file); }
native::TFile AsFile(HANDLE h) { return reinterpret_cast<native::TFile>(h); }

}  // namespace

void native::SetDiskSpaceForTests(long long bytes) noexcept { diskSpaceForTests = bytes; }

void TTextFile::Create(const std::string& path)
{
    if (file_ != native::kNoFile) {
        native::Close(file_);
        file_ = native::kNoFile;
    }
    used_ = 0;
    path_ = path;
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    const std::wstring wide = WidePath(path);

    // The read-only attribute refuses every user. Checked here because
    // Wine, run by the superuser, would otherwise open the file.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw EInOutError(kFileAccessDenied);

    // Shared for reading only: another program's writer, or a holder that
    // shares nothing, makes this fail with 32 before anything is changed;
    // and while the file is open nobody else can write it.
    THandle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        RaiseLastError();

    if (::GetFileType(file.get()) == FILE_TYPE_DISK && !::SetEndOfFile(file.get()))
        RaiseLastError();
    file_ = AsFile(file.release());
    ReportFileEvent(TFileEvent::Created, path_);
}

void TTextFile::WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        bool full = false;
        if (const long long space = diskSpaceForTests.load(); space >= 0) [[unlikely]] {
            if (static_cast<unsigned long long>(space) < chunk) {
                chunk = static_cast<DWORD>(space);
                full = true;
            }
            diskSpaceForTests = space - chunk;
        }
        DWORD written = 0;
        if (chunk > 0 && !::WriteFile(AsHandle(file_), data, chunk, &written, nullptr))
            RaiseLastError();
        if (full || written == 0)
            throw EInOutError(ERROR_DISK_FULL);
        data += written;
        size -= written;
    }
}

}  // namespace chicago
