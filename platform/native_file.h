// The operating system's handle of an open file, as the file layer keeps
// it: a descriptor on Linux, a HANDLE on Windows. Only the file layer uses
// these; the layers above see TTextFile, TOutputFile and TFileSet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chicago::native {

#ifdef _WIN32
using TFile = std::intptr_t;  // a HANDLE; INVALID_HANDLE_VALUE is -1
#else
using TFile = int;
#endif
inline constexpr TFile kNoFile = -1;

// Closes the file without reporting a failure: for the paths that already
// failed, or that have nothing left to lose.
void Close(TFile file) noexcept;

// Closes the file; a failure raises EInOutError with its code.
void CloseOrRaise(TFile file);

// Removes the file, if it can; for the temporaries of failed exports.
void Remove(const std::string& path) noexcept;

// A fresh name for a temporary: ".<name>.tmp-XXXXXX", six random letters or
// digits, the name cut to 200 bytes so that the temporary's name stays
// within the file system's limit wherever the target's does.
inline constexpr std::size_t kTemporaryNameKept = 200;
std::string TemporaryName(const std::string& name);

// Whether a file's name is one that TemporaryName makes.
bool IsTemporaryName(const std::string& name);

// Six random letters or digits, the end of the temporaries' and the
// commit records' names; IsRandomLetters tells such an end.
std::string RandomLetters();
bool IsRandomLetters(std::string_view letters);

// A seed for the random letters of the temporaries' and the records' names,
// from the system's random source (on Linux one getrandom call, where
// std::random_device first asks the processor what it offers, which takes
// tens of microseconds in a virtual machine).
std::uint64_t RandomSeed() noexcept;

// ---- what the set of a run's files (TFileSet) asks of the system --------

// The folder's absolute path, as the commit records name it (on Linux its
// links resolved). Raises EInOutError.
std::string AbsoluteFolder(const std::string& folder);

// name in folder: "folder/name" (on Windows "folder\name"), or name alone
// for ".".
std::string JoinFolder(const std::string& folder, const std::string& name);

// One commit record of a set (commit_record.h), in one of its folders.
struct TRecordFile {
    TFile file = kNoFile;
    TFile folderFile = kNoFile;  // Linux: the folder, open, that names it
    std::string folder;          // the folder's absolute path
    std::string name;
    int cleanupSlot = -1;        // Linux: where the signal cleanup knows it
};

// Makes the record r.name, new, in r.folder (on Linux through folder, that
// folder open), known to the signal cleanup and held while the run lives,
// so that a later run completes only a dead run's set. A failure raises
// EInOutError and leaves nothing behind.
void CreateRecord(TRecordFile& r, TFile folder);
// Removes the record and lets go of it.
void RemoveRecord(TRecordFile& r) noexcept;
// Lets go of the record and leaves it to the next run.
void LeaveRecord(TRecordFile& r) noexcept;

// Writes all of bytes; raises EInOutError.
void WriteAll(TFile file, std::string_view bytes);
// Makes what was written durable; raises EInOutError. On Linux a file
// system that cannot (EINVAL, EROFS) lets it pass.
void SyncFile(TFile file);

// Takes the run's lock of a folder: its handle, or kNoFile where the folder
// cannot be opened (the files' own checks say what is wrong with it) or
// its file system keeps no locks; 32 when another run holds it.
TFile LockFolder(const std::string& folder);
// Sweeps a folder just locked of what dead runs left there, the folder
// then counted as swept for the rest of the process.
void SweepLockedFolder(const std::string& folder, TFile lock) noexcept;

#ifdef _WIN32
// Marks the file for deletion through its own handle, opened for deleting.
bool MarkForDeletion(TFile file) noexcept;
#endif

// Reading a whole file (ReadWholeFile), through the C library's descriptors
// (on Windows its own, _wsopen_s and _read), so that a fault has the C
// library's wording as well as the file layer's.
struct TReadFailure {
    std::string problem;     // the file layer's text: EInOutError's message
    std::string systemText;  // strerror's
    int code = 0;            // EInOutError's code
    // Opened, or found, but not a regular file: problem says what it is
    // ("a folder", "a FIFO", "a device", "a socket").
    bool notRegular = false;
};
// The descriptor of the regular file at path (UTF-8) opened for reading, or
// -1 with failure filled in. The open does not wait (a FIFO without a
// writer), and a file that is not a regular one is closed again unread.
int OpenToRead(const std::string& path, TReadFailure& failure);
// Up to size bytes into buffer: the count, 0 at the end, or -1 with failure
// filled in. An interrupted read is tried again.
long ReadSome(int descriptor, char* buffer, std::size_t size, TReadFailure& failure);
void CloseRead(int descriptor) noexcept;

#ifndef _WIN32
// For tests: temporaries get their hidden name from the start, as on file
// systems that have no unnamed files.
void SetNamedTemporariesForTests(bool named) noexcept;
#endif

#ifdef _WIN32
// For tests on Windows, where no small disk can be made: the number of bytes
// the data files and exports may still write before every write fails with
// 112 (ERROR_DISK_FULL), as a full disk makes it fail; negative for no
// limit, the default.
void SetDiskSpaceForTests(long long bytes) noexcept;
#endif

}  // namespace chicago::native
