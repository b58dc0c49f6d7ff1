// The console of the Windows programs, beyond their standard streams
// (standard_stream_win.h).
#pragma once

#include <string>

namespace chicago {

// Started from Explorer (a double-click), a program has a console window of
// its own, which closes as it ends: it is the only process attached. A
// program started without a console window (CREATE_NO_WINDOW, as scripts
// start it) has nobody to press Enter.
bool HasOwnConsoleWindow();

// Waits until Enter is pressed in the console (or its input ends).
void WaitForEnter();

// Writes out to standard output and err to standard error as bytes, with
// the console's output code page UTF-8 while they are written and as found
// after.
void WriteUtf8Output(const std::string& out, const std::string& err);

}  // namespace chicago
