#include "ui/main_form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

#include "platform/errors.h"
#include "platform/regional.h"
#include "ui/application.h"
#include "ui/busy_run.h"
#include "ui/dialogs.h"
#include "chart/fonts.h"
#include "ui/form_canvas.h"
#include "ui/parameter_menu.h"
#include "ui/result_form.h"

namespace chicago {

namespace {

constexpr QSize kClientSize(661, 382);
constexpr QPoint kPosition(197, 124);
constexpr int kStatusBarHeight = 19;

struct TLabelRow {
    int left, top, width, height;
    const char* caption;
    int fontHeight;
};

// The formula display, the field captions, the units and the note, in the
// order they are painted: a later label covers an earlier one.
constexpr TLabelRow kLabels[21] = {
    {},
    {296, 40, 132, 21, "A*(1+c*LgP)", 21},
    {296, 80, 108, 21, "167*(t+b)", 21},
    {288, 64, 147, 11, "---------------------", 11},
    {408, 72, 11, 20, "n", 20},
    {168, 56, 34, 33, "i=", 32},
    {72, 128, 26, 24, "A=", 24},
    {200, 128, 26, 24, "b=", 24},
    {336, 128, 26, 24, "c=", 24},
    {472, 128, 26, 24, "n=", 24},
    {72, 176, 102, 21, "重现期 P=", 21},
    {72, 224, 124, 21, "峰值比例 r=", 21},
    {328, 176, 124, 21, "暴雨历时 T=", 21},
    {248, 176, 22, 21, "年", 21},
    {536, 176, 44, 21, "分钟", 20},
    {296, 232, 270, 13, "注:峰值比例值表征雨峰位置,取值范围为[0,1]", 13},
    {208, 64, 147, 11, "---------------------", 11},
    {224, 32, 16, 29, "q", 29},
    {216, 72, 39, 24, "167", 24},
    {264, 56, 17, 33, "=", 32},
    {448, 56, 72, 21, "mm/min", 21},
};
constexpr int kNoteLabel = 15;
constexpr int kDenominator = 2;
constexpr int kExponent = 4;
constexpr int kFractionBar = 3;
constexpr int kLeftFractionBar = 16;

void StretchToWidth(QLabel& label)
{
    QFont font = label.font();
    const QString text = label.text();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (text.size() > 0 && natural > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, (label.width() - natural) / text.size());
    label.setFont(font);
}

// The exponent clear of the denominator's ")" in any face: one wider than
// the layout's pushes it to the right, never onto the bracket.
void PlaceExponent(const QLabel& base, QLabel& exponent)
{
    constexpr int kGap = 2;
    const QFontMetricsF metrics(base.font());
    const qreal ink = std::max(metrics.horizontalAdvance(base.text()), metrics.tightBoundingRect(base.text()).right());
    const int clear = base.x() + static_cast<int>(std::ceil(ink)) + kGap;
    if (exponent.x() < clear)
        exponent.move(clear, exponent.y());
}

// The status bar's one panel: a lowered bevel across the bar, the text at
// its right end, trailing spaces included.
class TStatusPanel : public QFrame {
public:
    TStatusPanel(const QString& text, QWidget* parent) : QFrame(parent), text_(text)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        setObjectName(QStringLiteral("Panel0"));
        setAccessibleName(text);
    }
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().windowText().color());
        painter.drawText(contentsRect().adjusted(2, 0, -2, 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextIncludeTrailingSpaces,
                         text_);
    }

private:
    QString text_;
};

QLineEdit* MakeField(QWidget& canvas, const char* name, const QRect& geometry)
{
    auto* field = new QLineEdit(&canvas);
    field->setObjectName(QString::fromUtf8(name));
    field->setGeometry(geometry);
    field->setFont(SansFont(11));
    // No length limit: a pasted text is read whole, however long.
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

}  // namespace

TMainForm::TMainForm(TResultView* results, QWidget* parent)
    : QMainWindow(parent, FormWindowFlags()), results_(results), decimalSeparator_(RegionalDecimalSeparator()),
      placement_(kPosition, kClientSize)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(SansFont(11));
    QWidget* canvas = MakeCanvas(*this);

    for (int i = 1; i <= 20; ++i) {
        const TLabelRow& row = kLabels[i];
        const bool note = i == kNoteLabel;
        Label[i] = MakeLabel(*canvas, ("Label" + std::to_string(i)).c_str(),
                             QRect(row.left, row.top, row.width, row.height), QString::fromUtf8(row.caption),
                             CjkFont(row.fontHeight, !note), note ? QColor() : kNavy);
    }
    // The fraction bars run the full width of their labels whatever the
    // width of a hyphen in the face at hand.
    for (const int bar : {kFractionBar, kLeftFractionBar})
        StretchToWidth(*Label[bar]);
    for (int i = 1; i <= 20; ++i)
        FitLabelToText(*Label[i]);
    PlaceExponent(*Label[kDenominator], *Label[kExponent]);

    // Created in tab order.
    Value_P = MakeField(*canvas, "Value_P", QRect(176, 176, 65, 21));
    Value_T = MakeField(*canvas, "Value_T", QRect(464, 176, 65, 21));
    Value_r = MakeField(*canvas, "Value_r", QRect(200, 224, 73, 21));
    Value_A = MakeField(*canvas, "Value_A", QRect(104, 128, 73, 21));
    Value_b = MakeField(*canvas, "Value_b", QRect(232, 128, 73, 21));
    Value_c = MakeField(*canvas, "Value_c", QRect(368, 128, 73, 21));
    Value_n = MakeField(*canvas, "Value_n", QRect(504, 128, 73, 21));

    MakeButton(*canvas);

    QWidget* chain[] = {Value_P, Value_T, Value_r, Value_A, Value_b, Value_c, Value_n, Button1};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    FitCanvas(*canvas);

    MakeStatusBar();

    resize(kClientSize);
    move(kPosition);
    Value_P->setFocus(Qt::OtherFocusReason);
    // The context menu, beside the layout (ui/parameter_menu.h).
    new TParameterMenu(*this);
}

void TMainForm::MakeButton(QWidget& canvas)
{
    Button1 = new QPushButton(QStringLiteral("生成雨型"), &canvas);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(256, 288, 105, 33);
    Button1->setFont(CjkFont(13));
    QPalette buttonPalette = Button1->palette();
    buttonPalette.setColor(QPalette::ButtonText, kNavy);
    Button1->setPalette(buttonPalette);
    Button1->setToolTip(QStringLiteral("生成标准芝加哥雨型"));
    Button1->setToolTipDuration(2500);
    // Enter or Space on the focused button presses it; the window has no
    // default button, so Enter in a field does nothing.
    Button1->setAutoDefault(true);
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // Clicks that queued up while a run held the window reach a form
        // that a completed run has hidden for good; they start nothing.
        if (running_ || !isVisible())
            return;
        running_ = true;
        Button1Click();
        running_ = false;
    });
}

void TMainForm::MakeStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(kStatusBarHeight);
    StatusBar1->setContentsMargins(0, 0, 0, 0);
    StatusBar1->addWidget(new TStatusPanel(QString::fromUtf8(kCredit), StatusBar1), 1);
    setStatusBar(StatusBar1);
}

std::string TMainForm::FieldText(TStormField field) const
{
    const QLineEdit* edit = nullptr;
    switch (field) {
    case TStormField::A: edit = Value_A; break;
    case TStormField::b: edit = Value_b; break;
    case TStormField::c: edit = Value_c; break;
    case TStormField::n: edit = Value_n; break;
    case TStormField::P: edit = Value_P; break;
    case TStormField::T: edit = Value_T; break;
    case TStormField::r: edit = Value_r; break;
    }
    return edit ? edit->text().toStdString() : std::string();
}

void TMainForm::HideParameterForm() { hide(); }

TResultView& TMainForm::Results() const
{
    TResultView* view = results_ ? results_ : ResultForm;
    if (!view)
        throw EException(QCoreApplication::translate("chicago", "The result window is missing").toStdString());
    return *view;
}

TCommandEnvironment TMainForm::Environment(TResultView& view)
{
    TCommandEnvironment env{*this, view, [](const std::string& text) { ShowMessageDialog(text); },
                            decimalSeparator_, std::string()};
    env.formulaOf = [this](const TStormTexts& texts) {
        const TParameterMenu* menu = ParameterMenuOf(*this);
        return menu ? menu->FormulaOfStorm(texts) : nullptr;
    };
    return env;
}

void TMainForm::Button1Click() { Generate(false); }

void TMainForm::Button2Click() { Generate(true); }

void TMainForm::Generate(bool smoothed)
{
    // The storm is the window's command's own, kept for the result
    // window's exports.
    TResultForm* keeper = results_ == nullptr ? ResultForm : nullptr;
    if (keeper)
        keeper->DropStorm();
    RunUserCommand([this, smoothed, keeper] {
        // The busy cursor, and the bar with 取消 for a long storm.
        TBusyRun busy(*this, Results());
        busy_ = &busy;
        const auto done = qScopeGuard([this] { busy_ = nullptr; });
        TWindowStorm made = GenerateStorm(Environment(busy), smoothed);
        if (keeper)
            keeper->KeepStorm(std::move(made));
    });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the application; a storm being
    // computed ends first, its files as they were.
    if (busy_ != nullptr)
        busy_->Cancel();
    event->accept();
    QCoreApplication::exit(0);
}

void TMainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        decimalSeparator_ = RegionalDecimalSeparator();
    QMainWindow::changeEvent(event);
    placement_.StateChanged(*this, *event);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    placement_.Shown(*this);
}

void TMainForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    placement_.Moved(*this);
}

}  // namespace chicago
