// The two displays through which the user learns that a command failed: the
// error box for a failure, the message dialog for a command that explains
// itself before it stops.
#pragma once

#include <functional>
#include <string>

namespace chicago {

inline constexpr const char* kApplicationTitle = "Olmaren芝加哥雨型生成器";

// Modal box with the stop icon and one OK button; the text is the message
// with the error box's full stop (ErrorBoxText). Returns when it is closed;
// the window and control that had the focus get it back.
void ShowErrorBox(const std::string& message);

// Modal dialog without icon and with one "OK" button (Enter and Escape both
// close it); the text as given. Focus is given back as by ShowErrorBox.
void ShowMessageDialog(const std::string& text);

// Runs a user command and shows any failure in the error box; the silent
// abort shows nothing. No exception leaves this function, so none reaches
// Qt's event loop.
void RunUserCommand(const std::function<void()>& command) noexcept;

}  // namespace chicago
