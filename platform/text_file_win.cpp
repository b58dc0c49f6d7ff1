#include "platform/text_file.h"

#include <atomic>
#include <utility>

#include <windows.h>

#include "platform/errors.h"
#include "platform/file_events.h"
#include "platform/file_hold.h"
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

void TTextFile::Open(const std::string& path, TFileHold* hold)
{
    if (file_ != native::kNoFile) {
        native::Close(file_);
        file_ = native::kNoFile;
    }
    used_ = 0;
    path_ = path;
    const std::wstring wide = WidePath(path);

    // The read-only attribute refuses every user. Checked here because
    // Wine, run by the superuser, would otherwise open the file.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw EInOutError(kFileAccessDenied);

    // Shared for reading only: another program's writer, or a holder that
    // shares nothing, makes this fail with 32 before anything is changed;
    // and while the file is open nobody else can write it. Opened without
    // emptying, so that the hold can be had first.
    THandle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        RaiseLastError();

    if (::GetFileType(file.get()) == FILE_TYPE_DISK) {
        // Everything the hold needs is had before the file is emptied.
        TFileHold::TKept entry{native::kNoFile, {}};
        HANDLE duplicate = INVALID_HANDLE_VALUE;
        if (hold) {
            hold->Reserve();
            entry.path = path;
            if (!::DuplicateHandle(::GetCurrentProcess(), file.get(), ::GetCurrentProcess(), &duplicate, 0, FALSE,
                                   DUPLICATE_SAME_ACCESS))
                RaiseLastError();
        }
        THandle kept(duplicate);
        if (!::SetEndOfFile(file.get()))
            RaiseLastError();
        if (hold) {
            entry.file = AsFile(kept.release());
            hold->Keep(std::move(entry));
        }
    }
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
