#include "platform/dead_runs.h"

#include <set>
#include <utility>

#include "platform/commit_record.h"

namespace chicago::native {

namespace {

// A whole record as EncodeCommitRecord wrote it, read from file.
bool ReadRecord(TFile file, TCommitRecord& record) noexcept
{
    try {
        std::string text;
        char chunk[4096];
        while (const std::size_t n = ReadChunk(file, chunk, sizeof chunk)) {
            text.append(chunk, n);
            if (text.size() > (16u << 20))
                return false;
        }
        return DecodeCommitRecord(text, record);
    } catch (...) {
        return false;
    }
}

bool RecordIsWhole(const std::string& path) noexcept
{
    const TFile file = OpenRecord(path);
    if (file == kNoFile)
        return false;
    TCommitRecord record;
    const bool whole = ReadRecord(file, record);
    Close(file);
    return whole;
}

// Completes the sets whose runs died while they put them in place
// (commit_record.h): a record that no live run holds names its set; while
// the set's deciding record is whole, the temporaries it names still there
// are renamed to their targets, the folders synced and the records
// removed. A torn record, or one whose deciding record is gone or torn,
// was written by a run that died before its first rename: it goes, and
// its temporaries with the rest.
void CompleteDeadCommits(const TSweptFolder& folder, const std::vector<std::string>& records) noexcept
{
    try {
        for (const std::string& name : records) {
            const TFile file = OpenDeadRecord(folder, name);
            if (file == kNoFile)
                continue;  // held by its live run, or gone
            TCommitRecord record;
            if (ReadRecord(file, record) && RecordIsWhole(record.deciding)) {
                std::set<std::string> folders;
                for (const TCommitEntry& e : record.entries) {
                    RenameOver(JoinFolder(e.folder, e.temporary), JoinFolder(e.folder, e.target));
                    folders.insert(e.folder);
                }
                for (const std::string& f : folders)
                    SyncFolderAt(f);
                for (const std::string& other : record.others)
                    Remove(other);
                Remove(record.deciding);
            }
            RemoveIn(folder, name);
            Close(file);
        }
    } catch (...) {
    }
}

}  // namespace

// Completes what dead runs left half put in place (CompleteDeadCommits),
// then removes the temporaries that runs no longer alive left in the
// folder, both from one listing. A temporary found free is removed only
// after the records are looked at again: its run may have written a record
// after the listing and died since.
void SweepFolder(const TSweptFolder& folder) noexcept
{
    THiddenNames names;
    if (!ListHiddenNames(folder, names))
        return;
    CompleteDeadCommits(folder, names.records);
    std::vector<std::pair<std::string, TFile>> dead;
    try {
        for (const std::string& name : names.temporaries)
            if (const TFile file = OpenDeadTemporary(folder, name); file != kNoFile)
                dead.emplace_back(name, file);
    } catch (...) {
    }
    if (!dead.empty()) {
        THiddenNames again;
        if (ListHiddenNames(folder, again))
            CompleteDeadCommits(folder, again.records);
    }
    for (const auto& [name, file] : dead) {
        RemoveDeadTemporary(folder, name, file);
        Close(file);
    }
}

}  // namespace chicago::native
