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

// Hold SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl+C,
// Ctrl+Break and close) over the renames of a commit: the cleanup that
// such a signal starts (InstallTemporaryCleanup) waits for EndCommit() and
// runs then. Nested calls hold until the outermost ends.
void BeginCommit() noexcept;
void EndCommit() noexcept;

// Reading a whole file (ReadWholeFile), through the C library's descriptors
// (on Windows its own, _wsopen_s and _read), so that a fault has the C
// library's wording as well as the file layer's.
struct TReadFailure {
    std::string problem;     // the file layer's text: EInOutError's message
    std::string systemText;  // strerror's
};
// The descriptor of the file at path (UTF-8) opened for reading, or -1 with
// failure filled in.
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
