// The window program's application: an exception that leaves an event
// handler (one no command of the windows caught) becomes the error box with
// "internal error: ...", and the windows stay open.
#pragma once

#include <string>

#include <QApplication>

namespace chicago {

class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};

// The error box's text for the exception being handled (call it in a catch
// block): "internal error: WHAT" in the window's language.
std::string WindowInternalErrorText();

}  // namespace chicago
