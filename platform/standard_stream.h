// The program's standard streams as it starts (on Windows also
// standard_stream_win.h, the streams' writer).
#pragma once

namespace chicago {

// Opens standard input, output and error on the null device where they are
// closed, so that no file the program opens takes their place (and gets a
// message meant for standard error written into it). Writes to them still
// fail, as on the closed descriptors. Nothing on Windows, where a closed
// stream's handle is taken by no file.
void OpenClosedStandardStreams() noexcept;

}  // namespace chicago
