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

// Grows `label` where its text does not fit, as a self-sizing label does:
// wide enough for the whole line and tall enough for its descenders. It
// never shrinks below the size it was laid out with.
void FitLabelToText(QLabel& label);

// Where a form stands on the screen. It is shown at its designed place
// where it fits the available area of the screen, otherwise moved (and,
// larger than the area, made smaller) only as far as it needs to lie wholly
// on it. A window manager that maximises it anyway, ignoring the missing
// maximise button, gets it back at once at the size and place it had.
// The form calls Shown() from showEvent, Moved() from moveEvent and
// StateChanged() from changeEvent.
class TFormPlacement {
public:
    TFormPlacement(QPoint designedPosition, QSize designedSize)
        : position_(designedPosition), size_(designedSize)
    {
    }

    void Shown(QWidget& form);
    void Moved(QWidget& form);
    void StateChanged(QWidget& form, const QEvent& event);

    // The client size and frame position the form returns to.
    QPoint Position() const { return position_; }
    QSize Size() const { return size_; }

private:
    void FitOnScreen(QWidget& form);
    void RefitWhenFramed(QWidget& form);

    QPoint position_;
    QSize size_;
    QMargins frame_;        // the frame the last fitting allowed for
    bool restoring_ = false;
    bool fitting_ = false;
};

// Window flags of a form with a sizeable border, the system menu with the
// close box and a minimise button, but no maximise button.
Qt::WindowFlags FormWindowFlags();

}  // namespace chicago
