// What runs that died left in a folder: the sets they were putting in
// place, which are completed, and their temporaries, which go. A folder is
// swept when a run takes its lock (TFileSet::LockFolder), and otherwise
// once a process, when a file is first made in it. Only the file layer
// uses these.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace chicago::native {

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

// Completes the sets dead runs left half put in place in the open folder,
// then removes the temporaries no live run holds.
void SweepFolder(int folder) noexcept;

#endif

}  // namespace chicago::native
