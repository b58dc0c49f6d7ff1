#include "platform/output_file.h"

#include <random>
#include <utility>

#include "platform/errors.h"
#include "platform/file_events.h"
#include "platform/file_checks.h"
#include "platform/commit_record.h"
#include "platform/native_file.h"
#include "platform/temporary_cleanup.h"

// The steps of a file written whole and the set of a run's files, over the
// system's calls of native_file.h; making the temporary, naming it and
// replacing the target are the system's own steps (output_file_posix.cpp,
// output_file_win.cpp), as are the syncs of a set's folders.

namespace chicago {

std::string native::RandomLetters()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{native::RandomSeed()};
    std::string letters;
    for (int i = 0; i < 6; ++i)
        letters += kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

bool native::IsRandomLetters(std::string_view letters)
{
    if (letters.size() != 6)
        return false;
    for (const char c : letters)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string native::TemporaryName(const std::string& name)
{
    std::string temporary = ".";
    temporary.append(name, 0, kTemporaryNameKept);
    temporary += ".tmp-";
    temporary += RandomLetters();
    return temporary;
}

bool native::IsTemporaryName(const std::string& name)
{
    constexpr std::size_t kSuffix = 11;  // ".tmp-XXXXXX"
    if (name.size() < 1 + 1 + kSuffix || name[0] != '.')
        return false;
    const std::size_t dot = name.size() - kSuffix;
    return name.compare(dot, 5, ".tmp-") == 0 && IsRandomLetters(std::string_view(name).substr(dot + 5));
}

TOutputFile::~TOutputFile() { Discard(); }

void TOutputFile::Finish() { Complete(true); }

void TOutputFile::Complete(bool sync)
{
    if (!open_ || finished_)
        return;
    try {
        if (direct_) {
            file_.Close();
        } else {
            file_.Flush();
            // Durable before it replaces anything; a disk that fills only
            // now (delayed allocation) fails here, with the old file intact.
            if (sync)
                native::SyncFile(file_.file_);
            // Kept open until its rename: a run that holds it lives.
            file_.DropBuffer();
        }
    } catch (...) {
        Discard();
        throw;
    }
    finished_ = true;
    ReportFileEvent(TFileEvent::Closed, target_);
}

void TOutputFile::Replace()
{
    try {
        RenameInto();
    } catch (...) {
        Discard();
        throw;
    }
}

void TOutputFile::Commit()
{
    if (!open_)
        return;
    Replace();
    SyncFolder();
    Release();
}

void TOutputFile::Release() noexcept
{
    if (kept_ != native::kNoFile) {
        ReportFileEvent(TFileEvent::Releasing, target_);
        native::Close(kept_);
        kept_ = native::kNoFile;
    }
    // The old file too, where it was still held: letting go of a large
    // file's blocks waits until the whole set is in place.
    ReleaseTarget();
    CloseFolder();
}

void TOutputFile::ReleaseTarget() noexcept
{
    if (targetLock_ != native::kNoFile)
        native::Close(targetLock_);
    targetLock_ = native::kNoFile;
}

// ---- the set of a run's files ------------------------------------------------

namespace {

// A failure of a set's file, named by the file's label where it has one.
EInOutError Labelled(const EInOutError& error, const std::string& label)
{
    return label.empty() ? error : EInOutError(error.code(), label + ": " + error.message());
}

}  // namespace

TOutputFile& TFileSet::Create(const std::string& target, const std::string& label)
{
    files_.reserve(files_.size() + 1);
    auto file = std::make_unique<TOutputFile>();
    file->Create(target);
    files_.push_back({std::move(file), label});
    return *files_.back().file;
}

template <class TStep> void TFileSet::Each(TStep step)
{
    for (TEntry& e : files_) {
        try {
            step(*e.file);
        } catch (const EInOutError& error) {
            const EInOutError failure = Labelled(error, e.label);  // before the entry goes
            Release();
            throw failure;
        } catch (...) {
            Release();
            throw;
        }
    }
}

void TFileSet::Write(bool sync)
{
    // Every file complete (and, unless the batch syncs later, durable)
    // before the first is put in place: a failure up to here leaves each
    // target as it was.
    Each([sync](TOutputFile& f) { f.Complete(sync); });
    Each([](TOutputFile& f) { f.Stage(); });
    try {
        WriteRecords(sync);
    } catch (...) {
        Release();
        throw;
    }
    written_ = true;
}

void TFileSet::WriteOut()
{
    if (!written_)
        Write(false);
}

void TFileSet::Prepare()
{
    if (prepared_)
        return;
    if (!written_) {
        Write(true);
    } else {
        try {
            SyncFileSystems({this});
        } catch (...) {
            Release();
            throw;
        }
    }
    prepared_ = true;
}

void TFileSet::Rename(bool syncFolders)
{
    // The first rename that fails leaves every target as it was; after
    // that the set is complete only with the rest, which the record leaves
    // to the next run when this one cannot do them.
    bool first = true;
    for (TEntry& e : files_) {
        const bool renames = e.file->open_ && !e.file->direct_;
        try {
            e.file->RenameInto();
        } catch (const EInOutError& error) {
            if (!first)
                leftToNextRun_ = !records_.empty();
            const EInOutError failure = Labelled(error, e.label);
            Release();
            throw failure;
        }
        if (renames)
            first = false;
    }
    RemoveRecords();
    if (syncFolders)
        SyncFolders();
}

void TFileSet::Commit()
{
    Prepare();
    native::BeginCommit();
    try {
        Rename(true);
    } catch (...) {
        native::EndCommit();
        throw;
    }
    native::EndCommit();
}

void PrepareFileSets(const std::vector<TFileSet*>& sets)
{
    bool prepared = true;
    for (TFileSet* set : sets)
        prepared = prepared && set->prepared_;
    if (prepared)
        return;
    try {
        for (TFileSet* set : sets)
            if (!set->written_)
                set->Write(false);
        TFileSet::SyncFileSystems(sets);
    } catch (...) {
        for (TFileSet* set : sets)
            set->Release();
        throw;
    }
    for (TFileSet* set : sets)
        set->prepared_ = true;
}

void CommitFileSets(const std::vector<TFileSet*>& sets)
{
    PrepareFileSets(sets);
    // The folders of a batch are synced together, one sync of each file
    // system once every set is in place, rather than folder by folder.
    native::BeginCommit();
    try {
        for (TFileSet* set : sets)
            set->Rename(false);
        TFileSet::SyncFileSystems(sets);
    } catch (...) {
        native::EndCommit();
        throw;
    }
    native::EndCommit();
}

void TFileSet::LockFolder(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const native::TFile lock = native::LockFolder(folder);
    if (lock == native::kNoFile)
        return;
    folderLocks_.push_back(lock);
    native::SweepLockedFolder(folder, lock);
}

void TFileSet::WriteRecords(bool sync)
{
    // One record in each folder of the set, written only where more than
    // one file is renamed: a single rename needs none.
    std::vector<TOutputFile*> renamed;
    for (TEntry& e : files_)
        if (e.file->open_ && !e.file->direct_)
            renamed.push_back(e.file.get());
    if (renamed.size() < 2)
        return;
    native::TCommitRecord record;
    std::vector<std::pair<std::string, native::TFile>> folders;  // absolute path, open folder (Linux)
    std::vector<std::pair<std::string, std::string>> resolved;   // each folder as named resolved once
    for (TOutputFile* f : renamed) {
        const std::string named = FolderOf(f->replaced_);
        std::string folder;
        for (const auto& [n, absolute] : resolved)
            if (n == named)
                folder = absolute;
        if (folder.empty())
            folder = resolved.emplace_back(named, native::AbsoluteFolder(named)).second;
        record.entries.push_back({folder, NameOf(f->temporary_), NameOf(f->replaced_)});
        bool known = false;
        for (const auto& [path, open] : folders)
            known = known || path == folder;
        if (!known)
            folders.emplace_back(folder, f->FolderFile());
    }
    // The first folder's record decides; the others are written before it
    // and removed before it.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < folders.size(); ++i)
        names.push_back(native::CommitRecordName());
    record.deciding = native::JoinFolder(folders[0].first, names[0]);
    for (std::size_t i = 1; i < folders.size(); ++i)
        record.others.push_back(native::JoinFolder(folders[i].first, names[i]));
    const std::string text = native::EncodeCommitRecord(record);
    for (std::size_t k = folders.size(); k-- > 0;) {
        native::TRecordFile r;
        r.folder = folders[k].first;
        r.name = names[k];
        native::CreateRecord(r, folders[k].second);
        records_.push_back(r);
        native::WriteAll(r.file, text);
        if (sync)
            native::SyncFile(r.file);
    }
}

// In the order written: the deciding record, written last, goes last.
void TFileSet::RemoveRecords() noexcept { LetGoOfRecords(native::RemoveRecord); }

void TFileSet::LeaveRecords() noexcept { LetGoOfRecords(native::LeaveRecord); }

void TFileSet::LetGoOfRecords(void (*letGo)(native::TRecordFile&) noexcept) noexcept
{
    if (records_.empty())
        return;
    const native::TSignalsHeld held;
    for (native::TRecordFile& r : records_)
        letGo(r);
    records_.clear();
}

void TFileSet::Release() noexcept
{
    // The record before the temporaries it names, unless the set is left
    // to the next run to complete. The last file first, and the folders
    // after the files: while the first file of a run is held, no other run
    // can have begun.
    if (std::exchange(leftToNextRun_, false)) {
        for (TEntry& e : files_)
            e.file->Leave();
        LeaveRecords();
    }
    RemoveRecords();
    for (auto e = files_.rbegin(); e != files_.rend(); ++e)
        e->file->Discard();
    files_.clear();
    written_ = prepared_ = false;
    for (auto f = folderLocks_.rbegin(); f != folderLocks_.rend(); ++f)
        native::Close(*f);
    folderLocks_.clear();
}

}  // namespace chicago
