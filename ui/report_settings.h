// Where the window keeps what it remembers of the design report's dialog
// (the sign-off fields) between runs: an INI file of the user's, the same
// on every system, so that a test can point it at a folder of its own with
// QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder).
#pragma once

#include <memory>

#include <QSettings>

namespace chicago {

std::unique_ptr<QSettings> ReportSettings();

}  // namespace chicago
