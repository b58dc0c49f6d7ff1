// The last resort of every program: whatever a run throws past all of its
// own handlers ends it with status 1 and one line, "internal error: WHAT",
// never with an abort. And the points where a test plants such a fault.
#pragma once

#include <functional>
#include <string>

namespace chicago {

// The exit status of an internal error.
inline constexpr int kInternalErrorStatus = 1;

// "internal error: WHAT" for the exception being handled (call it inside a
// catch block): WHAT is what() of a standard exception, the message of the
// program's own, else "an exception of an unknown kind". One line: a line
// break or control character in WHAT is written as an escape.
std::string InternalErrorText();

// Runs body and returns its status. Anything it throws is handed to tell as
// InternalErrorText() and the status is kInternalErrorStatus; nothing tell
// throws leaves either.
int RunWithLastResort(const std::function<int()>& body, const std::function<void(const std::string&)>& tell) noexcept;

// A place where a test may plant a fault. It does nothing unless a test has
// set a hook (only test programs do); the hook is told the place's name and
// may throw whatever the test wants thrown there.
void FaultPoint(const char* where);
using TFaultHook = void (*)(const char* where);
void SetFaultHook(TFaultHook hook);

}  // namespace chicago
