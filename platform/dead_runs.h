// What runs that died left in a folder: the sets they were putting in
// place, which are completed, and their temporaries, which go. A folder is
// swept when a run takes its lock (TFileSet::LockFolder), and otherwise
// once a process, when a file is first made in it. Only the file layer
// uses these. The sweep is written once (dead_runs.cpp) over the system's
// calls below (dead_runs_posix.cpp, dead_runs_win.cpp).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/native_file.h"

namespace chicago::native {

// A folder as a sweep reaches into it: by its open descriptor on Linux,
// by its path on Windows.
#ifdef _WIN32
using TSweptFolder = std::string;
#else
using TSweptFolder = int;
#endif

// Completes the sets dead runs left half put in place in the folder, then
// removes the temporaries no live run holds.
void SweepFolder(const TSweptFolder& folder) noexcept;

#ifdef _WIN32

// Sweeps the folder unless this process swept it already.
void SweepOnce(const std::string& folder) noexcept;

#else

// A folder as this process's sweeps tell folders apart: its device, its
// inode and, where the file system keeps it, its birth time, so that a
// folder made where a removed one was, on its inode, counts as another.
struct TFolderId {
    std::uint32_t major = 0, minor = 0;
    std::uint64_t inode = 0;
    std::int64_t born = 0;
    std::uint32_t bornNanoseconds = 0;
    auto operator<=>(const TFolderId&) const = default;
};

// An open folder's id, and the mode and owner its files' checks need;
// known is false where the system would not say.
struct TFolderLook {
    bool known = false;
    unsigned mode = 0, uid = 0;
    TFolderId id;
};
TFolderLook LookAtFolder(int folder) noexcept;

// Whether this process has not swept the folder yet; it counts as swept
// from now on.
bool FirstSweep(const TFolderId& folder) noexcept;

#endif

// ---- the system's part of a sweep --------------------------------------------

// The hidden names of a folder that a sweep looks at, from one listing:
// the commit records and the temporaries. False for a folder that may not
// be read (opened only to be named): it is not listed.
struct THiddenNames {
    std::vector<std::string> records;
    std::vector<std::string> temporaries;
};
bool ListHiddenNames(const TSweptFolder& folder, THiddenNames& names) noexcept;

// A record of the folder opened to be read, or a temporary opened to be
// removed, where no live run holds it (on Linux, its lock taken, the name
// checked to still name the file locked, as a run removes its files while
// it holds them); kNoFile else.
TFile OpenDeadRecord(const TSweptFolder& folder, const std::string& name) noexcept;
TFile OpenDeadTemporary(const TSweptFolder& folder, const std::string& name) noexcept;
// Removes a temporary opened so, while the name is still the file's.
void RemoveDeadTemporary(const TSweptFolder& folder, const std::string& name, TFile file) noexcept;
// Removes a file of the folder by its name.
void RemoveIn(const TSweptFolder& folder, const std::string& name) noexcept;

// A record named by its absolute path, opened to be read; kNoFile where it
// cannot be.
TFile OpenRecord(const std::string& path) noexcept;
// Up to size bytes of the file: the count; 0 at the end or on a failure.
std::size_t ReadChunk(TFile file, char* buffer, std::size_t size) noexcept;

// Renames from over to, whatever is at to; a failure is let pass (the
// temporary was renamed already).
void RenameOver(const std::string& from, const std::string& to) noexcept;
// Makes the renames in a folder durable (Windows' renames are on disk
// when they return).
void SyncFolderAt(const std::string& folder) noexcept;

}  // namespace chicago::native
