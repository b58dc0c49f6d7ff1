// One line that says a command has done its work (已导出：D:\设计\暴雨.csv),
// shown along the top edge of the window the user is looking at and gone
// by itself a few seconds later. Nothing to close, and nothing of the window's layout moves.
#pragma once

#include <QLabel>
#include <QTimer>

namespace chicago {

class TSuccessLine : public QLabel {
    Q_OBJECT
public:
    // How long the line stays.
    static constexpr int kShownMs = 6000;

    explicit TSuccessLine(QWidget* window);

    // Shows `text` along the bottom of the window, in front of the
    // controls there, cut short in the middle where it is wider than the
    // window; (re)starts the timer that hides it.
    void Show(const QString& text);
    // The line's whole text, also when it is shown cut short.
    QString Text() const { return text_; }
    QTimer& HideTimer() { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QTimer timer_;
    QString text_;
};

}  // namespace chicago
