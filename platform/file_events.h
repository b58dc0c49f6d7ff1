// A hook that lets a test stop a run between two of its file steps, so that
// races between runs are played out in a fixed order instead of by timing.
//
// Production code never installs a hook; with none installed each step
// costs one test of an empty function object.
#pragma once

#include <functional>
#include <string>

namespace chicago {

enum class TFileEvent {
    Created,     // TOutputFile::Create (and TTextFile::Create): reserved, its temporary open and locked
    Closed,      // TOutputFile::Finish (and TTextFile::Close): complete and durable, not yet in place
    Committing,  // TOutputFile::Replace: the temporary is complete, not yet renamed
    Committed,   // TOutputFile::Replace: the file has replaced its target
    Releasing,   // TOutputFile::Release: about to drop the lock of the new file
};

// Receives the event and the path as the caller named it (the target's path
// for an export).
using TFileEventHook = std::function<void(TFileEvent, const std::string& path)>;

// Installs hook (an empty one removes it) and returns the one it replaces.
// The hook runs on the thread of the file operation; it may itself write
// files, which report their own events to it, but must not install another
// hook while it runs, and must not throw on Releasing (a hold lets go of
// its files in its destructor).
TFileEventHook SetFileEventHook(TFileEventHook hook);

namespace detail {
extern TFileEventHook fileEventHook;
}

inline void ReportFileEvent(TFileEvent event, const std::string& path)
{
    if (detail::fileEventHook) [[unlikely]]
        detail::fileEventHook(event, path);
}

}  // namespace chicago
