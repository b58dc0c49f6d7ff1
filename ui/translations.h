// The window program speaks Chinese, its own texts and Qt's: its messages
// are written in English in the code (tr() and the shared messages of
// platform/messages.h) and shown through Qt's translators, from catalogs
// built into the program; Qt's own dialogs (the file dialog, the buttons)
// use Qt's Chinese catalog, the system's on Linux, one built in on Windows.
#pragma once

#include <QString>

#include "platform/messages.h"

class QCoreApplication;

namespace chicago {

// Installs the translators; call once, before any window is built.
// Returns false when one of the program's own catalogs is missing.
bool InstallTranslations(QCoreApplication& app);

// A shared message as the windows show it: in Chinese where the catalog
// has it, its arguments and `where` as they are.
QString WindowText(const TMessage& message);

// A message as a dialog's field shows it, after the field's caption: the
// same as WindowText, but a text that is no number is said in Chinese (the
// parameter window keeps the behaviour's own English for it).
QString FieldText(const TMessage& message);

}  // namespace chicago
