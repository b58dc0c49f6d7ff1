// The record of a set of files being put in place.
//
// A set of more than one file is renamed into place one file at a time. So
// that a run killed between two renames leaves no mix of old and new files,
// it first writes a small record beside the files, made durable before the
// first rename and removed after the last: which temporaries are renamed to
// which targets. A later run that finds the record of a dead run (no lock
// on it) completes the renames, and only then removes the temporaries that
// no record names. A record that is not complete (a run killed while it
// wrote it) was never acted on: the renames had not begun.
//
// A set whose files lie in several folders has a record in each, every one
// naming the whole set; one of them, written last and removed last, decides:
// while it is complete the set is completed, and without it (or torn) the
// others are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chicago::native {

struct TCommitEntry {
    std::string folder;     // the folder's absolute path
    std::string temporary;  // the temporary's name in it
    std::string target;     // the name it is renamed to
};

struct TCommitRecord {
    // The record that decides, as an absolute path.
    std::string deciding;
    std::vector<std::string> others;  // the set's other records, absolute paths
    std::vector<TCommitEntry> entries;
};

// ".chicago-storm.commit-XXXXXX", six random letters or digits.
std::string CommitRecordName();
bool IsCommitRecordName(std::string_view name);

std::string EncodeCommitRecord(const TCommitRecord& record);
// False for anything but a whole record as EncodeCommitRecord wrote it.
bool DecodeCommitRecord(std::string_view text, TCommitRecord& record);

}  // namespace chicago::native
