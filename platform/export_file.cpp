#include "platform/export_file.h"

#include <random>

#include "platform/file_events.h"
#include "platform/native_file.h"

// The steps of an export; making the temporary and replacing the target are
// the operating system's (export_file_posix.cpp, export_file_win.cpp).

namespace chicago {

std::string native::TemporaryName(const std::string& name)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string temporary = ".";
    temporary.append(name, 0, 200);
    temporary += ".tmp-";
    for (int i = 0; i < 6; ++i)
        temporary += kLetters[random() % (sizeof kLetters - 1)];
    return temporary;
}

void TExportFile::Commit()
{
    if (!open_)
        return;
    try {
        file_.Close();
    } catch (...) {
        Discard();
        throw;
    }
    if (!temporary_.empty()) {
        ReportFileEvent(TFileEvent::Committing, target_);
        try {
            ReplaceTarget();
        } catch (...) {
            Discard();
            throw;
        }
        temporary_.clear();
    }
    open_ = false;
    ReleaseTarget();
    ReportFileEvent(TFileEvent::Committed, target_);
}

void TExportFile::Discard() noexcept
{
    file_.Abandon();
    if (!temporary_.empty()) {
        native::Remove(temporary_);
        temporary_.clear();
    }
    open_ = false;
    ReleaseTarget();
}

void TExportFile::ReleaseTarget() noexcept
{
    if (targetLock_ != native::kNoFile)
        native::Close(targetLock_);
    targetLock_ = native::kNoFile;
}

}  // namespace chicago
