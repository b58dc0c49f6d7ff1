// A file that appears whole or not at all: the data files and every export.
//
// Create() reserves the file: it checks the target's folder (CheckExportFolder)
// and the target itself, and makes a temporary beside the target. The lines
// go to the temporary through a TTextFile's buffer, with the same CR LF line
// ends. Finish() writes the buffer out and makes the temporary durable;
// Replace() then puts it in the target's place. Commit() does both. A failure
// at any step, Discard(), or destruction before Replace() removes the
// temporary: the target keeps what it held before, or stays absent. A run
// that has several files finishes all of them before it replaces the first
// (TFileSet), so that a failure while writing leaves every old file.
//
// The target follows the data files' rules: a read-only target is refused
// with 5, a folder of that name with 5, and a target that another program
// holds locked with 32, all at Create() before anything is written. An
// existing target stays locked from Create() until Replace(), and the new
// file from Create() until Release() (or destruction): other programs may
// read it but not write it, and a second run finds it held. The new file
// takes over the permission bits, the owner and the group of the file it
// replaces, where the process may set them. A symbolic link stays a link:
// the file it names is replaced (or, for a link to nothing, created).
//
// A target that exists and is no regular file (a device such as /dev/null,
// a pipe), and standard output or standard error named as "-",
// "/dev/stdout", "/dev/stderr" or "/dev/fd/N", cannot be replaced: it is
// written straight to, in order, and never locked; for standard output and
// error the program's own open stream is written, so that a stream appended
// to a log keeps appending.
//
// On Linux the temporary has no name while it is written (O_TMPFILE, where
// the file system has it), so a killed run leaves nothing behind; it gets a
// hidden name ".<name>.tmp-XXXXXX" only at Finish(), just before it is
// renamed. Elsewhere it has that name from the start; it is locked while its
// run lives, so that a later run can tell a dead run's temporaries and
// remove them (at Create(), once a folder), and a run ended by SIGINT, SIGTERM
// or SIGHUP removes its own (InstallTemporaryCleanup, temporary_cleanup.h).
//
// On Windows the target is replaced with MoveFileExW; an existing target is
// held open without write sharing until Replace() lets go of it just before
// the move, and the new file is held the same way afterwards.
//
// Since Create() only reserves, a run can create all its files before it
// writes the first byte, so that a file that cannot be written stops the run
// with every file untouched, and fill and commit them later.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace chicago {

class TOutputFile {
public:
    TOutputFile() = default;
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    void Create(const std::string& target);

    // As TTextFile's; a failure discards the file at once.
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

    // Writes out the buffer and makes the temporary durable, ready to
    // replace the target; nothing of the target changes yet. A failure
    // discards the file. Does nothing when the file is not open or already
    // finished.
    void Finish();

    // Gives a finished temporary the name it is renamed from (on Linux an
    // unnamed one gets its hidden name only here, just before the rename).
    // A failure discards the file; the target is unchanged.
    void Stage();

    // Puts the finished temporary in the target's place (finishing and
    // staging it first when needed). The new file stays locked until
    // Release().
    void Replace();

    // Makes a replacement durable: syncs the folder the file was renamed in.
    void SyncFolder() noexcept;

    // Finish() and Replace(), then Release(): the export's whole life after
    // its lines. Does nothing when the file is not open.
    void Commit();

    // Drops what was written and removes the temporary; the target is left
    // as it was. After Replace() it only lets go of the new file.
    void Discard() noexcept;

    // Lets go of the lock of the new file once it has replaced the target.
    void Release() noexcept;

    bool IsOpen() const noexcept { return open_; }
    const std::string& Target() const noexcept { return target_; }
    // The named temporary; empty when there is none (not open, a target
    // written straight to, or a temporary that has no name yet).
    const std::string& TemporaryPath() const noexcept { return temporary_; }

private:
    friend class TFileSet;
    // Finish(), the temporary synced only when sync is set (a batch syncs
    // its file systems once instead).
    void Complete(bool sync);
    // The rename of a staged temporary; a failure raises and keeps the
    // temporary, for a set whose record still names it.
    void RenameInto();
    // Lets go of the temporary without removing it: a set that could not
    // complete its renames leaves the rest to the next run.
    void Leave() noexcept;
    // The temporary while it is open, the new file after its rename.
    native::TFile Handle() const noexcept { return open_ && !direct_ ? file_.file_ : kept_; }
    // The replaced file's folder, open (Linux), for the set's records.
#ifdef _WIN32
    native::TFile FolderFile() const noexcept { return native::kNoFile; }
#else
    native::TFile FolderFile() const noexcept { return folder_; }
#endif
    void ReleaseTarget() noexcept;
    void CloseFolder() noexcept;
    void OpenTemporary();
    void NameTemporary();

    TTextFile file_;
    bool open_ = false;
    bool direct_ = false;        // written straight to the target
    bool finished_ = false;
    std::string target_;         // as the caller named it
    std::string replaced_;       // the file the temporary replaces, links resolved
    std::string temporary_;      // the temporary's path, while it has a name
    native::TFile targetLock_ = native::kNoFile;  // an existing target, locked until Replace()
    native::TFile kept_ = native::kNoFile;        // the new file, locked until Release()
#ifndef _WIN32
    bool staged_ = false;        // the temporary has the name it is renamed from
    int folder_ = -1;            // the replaced file's folder
    std::string name_;           // the replaced file's name in it
    std::string temporaryName_;  // the temporary's name in it
    int cleanupSlot_ = -1;       // where the signal cleanup knows the temporary
    bool existed_ = false;
    unsigned ownerUid_ = 0, ownerGid_ = 0, mode_ = 0;
#endif
};

// The files of one run, reserved one by one before anything is written and
// put in place together: Prepare() finishes and stages every file, so that a
// failure while writing any of them leaves all the old files, and for a set
// that replaces more than one file writes its commit record
// (platform/commit_record.h) and makes it durable. Commit() then replaces
// the files in the order they were created, one rename after another, with
// SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl+C, Ctrl+Break
// and close) held from the first rename to the last and acted on after;
// removes the record and syncs each folder once. From the first rename on
// the set is complete whatever happens: by this run, or, when it dies or a
// rename fails, by the next run that finds the record. The new files stay
// locked until Release() (or destruction), which lets go of them
// last-created first.
//
// LockFolder() holds a folder for the run: a second run that asks for the
// same folder meanwhile is refused with 32, so that two runs into one
// folder end with one run's complete set even where the files are new.
class TFileSet {
public:
    TFileSet() = default;
    ~TFileSet() { Release(); }
    TFileSet(const TFileSet&) = delete;
    TFileSet& operator=(const TFileSet&) = delete;

    // Reserves a file of the set (TOutputFile::Create). A failure of a
    // file that has a label at Commit() names it: "<label>: <message>".
    TOutputFile& Create(const std::string& target, const std::string& label = {});

    // Holds the folder of path (its parent) for the run; 32 when another
    // run holds it. A file system that keeps no such locks holds nothing.
    void LockFolder(const std::string& path);

    // Everything short of the renames; a failure releases the set, with
    // every target as it was. Done once: a second call does nothing.
    void Prepare();

    // What Prepare() does but the syncs, for a set of a batch: its files
    // written out and named, its record written, its buffers let go of;
    // PrepareFileSets() syncs them later with the rest of the batch.
    void WriteOut();

    void Commit();

    // Drops every file not yet replaced and lets go of every lock.
    void Release() noexcept;

    std::size_t size() const noexcept { return files_.size(); }

private:
    friend void PrepareFileSets(const std::vector<TFileSet*>& sets);
    friend void CommitFileSets(const std::vector<TFileSet*>& sets);

    struct TEntry {
        std::unique_ptr<TOutputFile> file;
        std::string label;
    };

    template <class TStep> void Each(TStep step);
    void Write(bool sync);
    void WriteRecords(bool sync);   // one in each folder of the set
    void RemoveRecords() noexcept;
    void LeaveRecords() noexcept;   // closed, kept for the next run
    void LetGoOfRecords(void (*letGo)(native::TRecordFile&) noexcept) noexcept;
    void Rename(bool syncFolders);
    void SyncFolders() noexcept;  // of the operating system: each folder once
    // Of the operating system: syncs each file system the sets lie on once.
    static void SyncFileSystems(const std::vector<TFileSet*>& sets);

    std::vector<TEntry> files_;
    std::vector<native::TFile> folderLocks_;
    std::vector<native::TRecordFile> records_;
    bool written_ = false;   // WriteOut(): complete, not yet synced
    bool prepared_ = false;  // complete and durable
    bool leftToNextRun_ = false;  // a rename failed after the first: the record stays
};

// A batch of sets (the return periods): PrepareFileSets writes out every
// set without syncing its files one by one, then syncs each file system the
// sets lie on once; CommitFileSets then puts the sets in place one after
// another, with the signals held over all their renames, and syncs each
// file system once more. A failure in PrepareFileSets releases every set with every
// target as it was; each set is put in place whole, under its own record.
void PrepareFileSets(const std::vector<TFileSet*>& sets);
void CommitFileSets(const std::vector<TFileSet*>& sets);

}  // namespace chicago
