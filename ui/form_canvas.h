// The client area of both windows: the controls keep their designed pixel
// positions on a canvas that scrolls when the window is made smaller than
// the controls need.
#pragma once

#include <QScrollArea>
#include <QWidget>

class QLabel;
class QMainWindow;

namespace chicago {

// Puts a scrolling canvas into `window` as its central widget and returns
// the canvas; place the controls on it, then call FitCanvas().
QWidget* MakeCanvas(QMainWindow& window);
// The canvas is at least as large as its controls reach.
void FitCanvas(QWidget& canvas);

// An opaque label in the window's colour at a fixed place: text from the
// top-left corner, one line, cut off at its edges; an invalid colour keeps
// the system's window-text colour.
QLabel* MakeLabel(QWidget& canvas, const char* name, const QRect& geometry, const QString& caption,
                  const QFont& font, const QColor& colour);

// Call from a form's changeEvent: a form maximised (or made full screen) by
// a window manager that ignores the missing maximise button goes back to
// normal at `designedSize`, its client area as laid out.
void RefuseMaximise(QWidget& form, const QEvent& event, QSize designedSize);

// Window flags of a form with a sizeable border, the system menu with the
// close box and a minimise button, but no maximise button.
Qt::WindowFlags FormWindowFlags();

}  // namespace chicago
