// An export file that appears whole or not at all.
//
// Create() checks the target's folder (CheckExportFolder) and makes a
// temporary file beside the target, named ".<name>.tmp-XXXXXX": hidden, and
// never the name of an export, so that what a killed run leaves behind is
// not mistaken for one. The lines go to the temporary through a TTextFile's
// buffer, with the same CR LF line ends. Commit() writes the buffer out,
// closes the temporary and renames it over the target. A failure at any
// step, Discard(), or destruction without Commit() removes the temporary:
// the target keeps what it held before, or stays absent.
//
// The target follows the data files' rules: a read-only target is refused
// with 5, a folder of that name with 5, and a target that another program
// holds locked with 32, all at Create() before anything is written; an
// existing target stays locked from Create() to Commit(), and the new file
// takes over its permission bits. A symbolic link to a regular file stays a
// link: the file it names is replaced. A target that exists and is no
// regular file (a device such as /dev/null, a pipe) cannot be replaced; it
// is written directly, as TTextFile writes it, and is never locked.
//
// On Windows the target is replaced with MoveFileExW; an existing target is
// held open without write sharing until Commit() lets go of it just before
// the move. A symbolic link is replaced by the file, not followed.
//
// Since Create() only reserves, a run can create all its exports before its
// first data file, so that an export that cannot be written stops the run
// before the data files are touched, and fill and commit them later.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace chicago {

class TExportFile {
public:
    TExportFile() = default;
    ~TExportFile() { Discard(); }
    TExportFile(const TExportFile&) = delete;
    TExportFile& operator=(const TExportFile&) = delete;

    void Create(const std::string& target);

    // As TTextFile's; a failure discards the export at once.
    void WriteLine(std::string_view text)
    {
        try {
            file_.WriteLine(text);
        } catch (...) {
            Discard();
            throw;
        }
    }
    void Write(std::string_view bytes)
    {
        try {
            file_.Write(bytes);
        } catch (...) {
            Discard();
            throw;
        }
    }

    // Makes the written text the target's content. Does nothing when the
    // export is not open.
    void Commit();

    // Drops what was written and removes the temporary; the target is left
    // as it was. Does nothing when the export is not open.
    void Discard() noexcept;

    bool IsOpen() const noexcept { return open_; }
    const std::string& Target() const noexcept { return target_; }
    // The temporary being written; empty when none (not open, or a target
    // that is written directly).
    const std::string& TemporaryPath() const noexcept { return temporary_; }

private:
    void ReleaseTarget() noexcept;
    // Renames the complete, closed temporary over the target.
    void ReplaceTarget();

    TTextFile file_;
    bool open_ = false;
    std::string target_;     // as the caller named it
    std::string replaced_;   // what the temporary is renamed to, links resolved
    std::string temporary_;
    native::TFile targetLock_ = native::kNoFile;  // an existing target, locked until Commit()
};

}  // namespace chicago
