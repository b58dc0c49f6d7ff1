// Whether a display named in the environment is there, asked before Qt is,
// which aborts the program on a display it cannot open. Linux only.
#pragma once

namespace chicago {

// An X server answers at `display` (a DISPLAY value) and lets this user in.
// Where the X client library cannot be loaded, Qt could not use X either,
// and the answer is true: Qt's own message then says why.
bool CanOpenXDisplay(const char* display);

// A Wayland compositor listens at `display` (a WAYLAND_DISPLAY value: a
// socket name in XDG_RUNTIME_DIR, or a path).
bool CanOpenWaylandDisplay(const char* display);

}  // namespace chicago
