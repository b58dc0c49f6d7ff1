// A storm run of the window while it computes: the busy cursor from its
// start, and past one second a small window with a progress bar and 取消.
// The run stays on the window's thread; every progress step lets the
// windows answer (the right button's menu, a repaint, 取消), and 取消 ends
// the run with the silent abort, before any file is put in place.
#pragma once

#include <cstdint>
#include <functional>

#include <QElapsedTimer>
#include <QPointer>

#include "generate/result_view.h"

class QDialog;
class QProgressBar;
class QPushButton;
class QWidget;

namespace chicago {

class TBusyRun : public TResultView {
public:
    // The bar shows once the run has taken this long.
    static constexpr std::int64_t kBarAfterMs = 1000;

    // Forwards the view's operations to `view`; the bar opens over `window`.
    TBusyRun(QWidget& window, TResultView& view);
    ~TBusyRun() override;
    TBusyRun(const TBusyRun&) = delete;
    TBusyRun& operator=(const TBusyRun&) = delete;

    // TResultView
    void SetGridRowCount(std::int32_t count) override { view_.SetGridRowCount(count); }
    void SetGridCell(std::int32_t column, std::int32_t row, std::string_view text) override
    {
        view_.SetGridCell(column, row, text);
    }
    void AddChartPoint(double x, double y) override { view_.AddChartPoint(x, y); }
    void SetSummaryText(std::string_view text) override { view_.SetSummaryText(text); }
    void ShowResultForm() override;
    void ClearChart() override { view_.ClearChart(); }
    // Lets the windows answer; shows or moves the bar; raises EAbort once
    // 取消 was pressed.
    void Progress(std::int64_t done, std::int64_t count) override;

    // 取消, or the window closed: the run ends at its next step.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    // The bar's window; null until the run has taken kBarAfterMs.
    QDialog* Bar() const { return bar_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QProgressBar* ProgressBar() const { return progress_; }

    // For the tests: the milliseconds since the run began (a QElapsedTimer
    // by default), and what runs after each step.
    using TClock = std::function<std::int64_t()>;
    using TStepHook = std::function<void(TBusyRun&)>;
    static TClock& Clock();
    static TStepHook& StepHook();

private:
    void OpenBar();
    void CloseBar();

    QWidget& window_;
    TResultView& view_;
    QElapsedTimer started_;
    QPointer<QDialog> bar_;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace chicago
