// The application: its set-up, its two windows and its run.
#pragma once

#include <string>

#include <QStringList>

class QApplication;

namespace chicago {

class TMainForm;
class TResultForm;

// The two windows, alive from start-up to exit.
extern TMainForm* MainForm;
extern TResultForm* ResultForm;

// Style, hints and icon of the application; call once the QApplication is
// there and before any window is built.
void SetUpApplication(QApplication& app);

// Builds MainForm, then ResultForm (hidden, its header row labelled), and
// destroys both, clearing the references, when it goes.
class TApplicationForms {
public:
    TApplicationForms();
    ~TApplicationForms();
    TApplicationForms(const TApplicationForms&) = delete;
    TApplicationForms& operator=(const TApplicationForms&) = delete;
};

// Shows MainForm and runs the event loop until the application ends.
// Returns the exit code, 0.
int RunForms(QApplication& app);

// Why the windows cannot open, one line: no display is named (on Linux,
// neither DISPLAY nor WAYLAND_DISPLAY, and no platform that needs none), or
// the one named cannot be opened; empty when they can.
std::string NoDisplayProblem();

// The formula file among the program's arguments (window_arguments.h),
// opened in MainForm as 打开公式文件… opens it; nothing without one. The
// program calls it once the window shows.
void OpenFormulaFileOfArguments(const QStringList& arguments);

// The whole program. Without a display it says so on standard error and
// returns 1.
int RunApplication(int argc, char** argv);

}  // namespace chicago
