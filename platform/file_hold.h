// The locks of the files a run writes, kept from each file's creation until
// the run has finished all of them, so that no other run can empty one of
// them while this run still writes another.
//
// A TTextFile created with a hold works as it does without one: Close()
// writes out the buffer, closes the file's descriptor and raises the same
// failures. The hold keeps a second descriptor of the same open file, and
// with it the file's locks (flock and open-file-description locks belong to
// the open file, not to one descriptor), until Release() or destruction.
// Only locked files are kept: devices and pipes are never locked, and a
// hold does not keep them open. On Windows the lock is the sharing mode the
// file was opened with; the hold keeps a duplicate of its HANDLE, and with
// it the open file and its sharing mode.
//
//     TFileHold hold;                          // outlives every file of the run
//     TTextFile data;
//     data.Create("raindata.txt", hold);       // locked from here on
//     ... write, data.Close() ...              // complete, still locked
//     ... the run's other files and exports ...
//     hold.Release();                          // or let it go out of scope
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/native_file.h"

namespace chicago {

class TFileHold {
public:
    TFileHold() = default;
    ~TFileHold() { Release(); }
    TFileHold(const TFileHold&) = delete;
    TFileHold& operator=(const TFileHold&) = delete;
    // Moving hands the locks over; the moved-from hold keeps none.
    TFileHold(TFileHold&& other) noexcept : kept_(std::move(other.kept_)) { other.kept_.clear(); }
    TFileHold& operator=(TFileHold&& other) noexcept
    {
        if (this != &other) {
            Release();
            kept_ = std::move(other.kept_);
            other.kept_.clear();
        }
        return *this;
    }

    // Drops every lock the hold keeps, the files in the reverse of the
    // order they were created, so the first file is the last to be free.
    // The hold can then be used again.
    void Release() noexcept;

    // The number of files whose locks the hold keeps.
    std::size_t size() const noexcept { return kept_.size(); }

    // Whether one of the kept files is the file that path names (the same
    // device and inode, on Windows the same volume and file index: a hard
    // link or a symbolic link to it counts).
    bool Holds(const std::string& path) const;

private:
    friend class TTextFile;

    struct TKept {
        native::TFile file;
        std::string path;
    };
    // TTextFile::Create makes room and copies the path before it empties
    // the file, so that keeping it afterwards cannot fail.
    void Reserve() { kept_.reserve(kept_.size() + 1); }
    void Keep(TKept kept) noexcept { kept_.push_back(std::move(kept)); }

    std::vector<TKept> kept_;
};

}  // namespace chicago
