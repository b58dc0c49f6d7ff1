// Where the window program keeps what its dialogs remember between runs:
// an INI file in the user's settings folder (on Linux
// $XDG_CONFIG_HOME/chicago-storm/chicago-storm.ini, on Windows
// %APPDATA%\chicago-storm\chicago-storm.ini). QSettings::setPath for the
// INI format moves it (the tests use a folder of their own).
#pragma once

#include <memory>

#include <QSettings>

namespace chicago {

std::unique_ptr<QSettings> OpenWindowSettings();

// The folder the last save of any export went into, shared by the export
// dialogs.
inline constexpr const char* kExportFolderKey = "exports/folder";

}  // namespace chicago
