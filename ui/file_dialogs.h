// Asking for a file: Qt's own dialog, in Chinese as the rest of the program
// on every system (the system's own would speak the system's language),
// in the detail view, wide enough that its columns are read whole.
#pragma once

#include <QString>

class QWidget;

namespace chicago {

// The file chosen, or empty when the dialog is cancelled. `start` is the
// file or folder it opens at; `filter` as QFileDialog takes it.
QString AskFileToOpen(QWidget* parent, const QString& title, const QString& start, const QString& filter);
QString AskFileToSave(QWidget* parent, const QString& title, const QString& start, const QString& filter);

}  // namespace chicago
