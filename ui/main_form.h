// The parameter window: the intensity formula, the seven entry fields and
// the button that generates the storm.
#pragma once

#include <string>

#include <QMainWindow>

#include "generate/storm_run.h"
#include "generate/result_view.h"
#include "ui/form_canvas.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace chicago {

class TBusyRun;

class TMainForm : public QMainWindow, public TParameterForm {
    Q_OBJECT
public:
    // The commands fill `results`, or the application's ResultForm when
    // none is given.
    explicit TMainForm(TResultView* results = nullptr, QWidget* parent = nullptr);

    // TParameterForm
    std::string FieldText(TStormField field) const override;
    void HideParameterForm() override;

    // Generates the storm (Button1's click).
    void Button1Click();
    // Generates the storm with its peak smoothed; bound to no control.
    void Button2Click();
    // The storm being computed, while it is (ui/busy_run.h); null otherwise.
    TBusyRun* Busy() const { return busy_; }

    QLabel* Label[21] = {};  // Label[1] .. Label[20]; Label[0] unused
    QLineEdit* Value_A = nullptr;
    QLineEdit* Value_b = nullptr;
    QLineEdit* Value_c = nullptr;
    QLineEdit* Value_n = nullptr;
    QLineEdit* Value_P = nullptr;
    QLineEdit* Value_T = nullptr;
    QLineEdit* Value_r = nullptr;
    QPushButton* Button1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    static constexpr const char* kCaption = "芝加哥雨型生成器";
    static constexpr const char* kCredit = "Olmaren 设计编写 · 芝加哥雨型生成器 1.0   ";

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Button1, which generates the storm; the status bar with the credit.
    void MakeButton(QWidget& canvas);
    void MakeStatusBar();
    TResultView& Results() const;
    TCommandEnvironment Environment(TResultView& view);
    void Generate(bool smoothed);

    TResultView* results_;
    std::string decimalSeparator_;
    bool running_ = false;
    TBusyRun* busy_ = nullptr;  // the storm being computed
    TFormPlacement placement_;
};

}  // namespace chicago
