// What a signal that ends the program (on Windows a console event) does
// first: remove the temporaries and commit records of the process's open
// files, which the file layer makes known here while they have a name, and
// wait while a set of files is being renamed into place.
#pragma once

#include <string>

#ifndef _WIN32
#include <csignal>
#endif

#include "platform/native_file.h"

namespace chicago {

// Makes SIGINT, SIGTERM and SIGHUP remove the temporaries of the process's
// open files before the process ends as the signal ends it; on Windows, the
// console's Ctrl+C and close events. SIGPIPE and SIGXFSZ are ignored, so
// that a closed pipe and a file size limit are failures of the write that
// meets them (109, "Disk full").
void InstallTemporaryCleanup() noexcept;

namespace native {

#ifdef _WIN32
// A temporary or record known by its own handle (open for deleting), which
// the cleanup marks for deletion.
void RegisterTemporary(TFile file, bool record = false);
void UnregisterTemporary(TFile file) noexcept;
#else
// The temporary (or record) name in the open folder; returns the slot to
// unregister, or -1 where the table is full: the next run's sweep removes
// that one. Records are removed before any temporary.
int RegisterTemporary(int folder, const std::string& name, bool record = false) noexcept;
void UnregisterTemporary(int slot) noexcept;
#endif

// Keeps the cleanup signals away while a temporary gets or loses its name
// and the registry is changed to match, so that the cleanup never removes
// a name that is not (or no longer) this run's. On Windows it holds
// nothing: a console event waits for the registry's own lock.
class TSignalsHeld {
public:
#ifdef _WIN32
    TSignalsHeld() noexcept {}
#else
    TSignalsHeld() noexcept;
    ~TSignalsHeld();
#endif
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
#ifndef _WIN32
    sigset_t old_;
#endif
};

// Hold SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl+C,
// Ctrl+Break and close) over the renames of a commit: the cleanup that
// such a signal starts waits for EndCommit() and runs then. Nested calls
// hold until the outermost ends.
void BeginCommit() noexcept;
void EndCommit() noexcept;

}  // namespace native

}  // namespace chicago
