#include "ui/record_dialog.h"

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "chart/frequency_chart.h"
#include "fit/fit_failure.h"
#include "fit/formula_text.h"
#include "platform/errors.h"
#include "platform/regional.h"
#include "platform/usage_error.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/file_dialogs.h"
#include "ui/fit_dialog.h"
#include "ui/main_form.h"
#include "ui/window_language.h"

namespace chicago {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

}  // namespace

TFrequencyChartView::TFrequencyChartView(QWidget* parent) : QWidget(parent) { setMinimumSize(380, 260); }

void TFrequencyChartView::Show(const fit::TRecordAnalysis* analysis, std::size_t duration)
{
    analysis_ = analysis;
    duration_ = duration;
    update();
}

void TFrequencyChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (analysis_ == nullptr || duration_ >= analysis_->durations.size())
        return;
    QFont labels = font();
    labels.setPointSizeF(8);
    PaintFrequencyChart(painter, QRectF(rect()), analysis_->durations[duration_], analysis_->request.sampling,
                        analysis_->table.periods, {}, {}, logicalDpiY() / 72.0, labels);
}

TRecordDialog::TRecordDialog(std::string decimalSeparator, QWidget* parent)
    : QDialog(parent), separator_(std::move(decimalSeparator))
{
    setWindowTitle(Title());
    auto* layout = new QVBoxLayout(this);
    QPushButton* browse = AddInputs(*layout);
    AddResults(*layout);
    AddChoice(*layout);
    resize(1100, 720);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = AskFileToOpen(this, QStringLiteral("雨量记录"), RecordField->text(),
                                             QStringLiteral("雨量记录 (*.csv *.csv.gz *.csv.xz);;所有文件 (*)"));
        if (!chosen.isEmpty())
            RecordField->setText(chosen);
    });
    connect(CompileButton, &QPushButton::clicked, this, [this] { RunUserCommand([this] { Compile(); }); });
    connect(DurationBox, &QComboBox::currentIndexChanged, this, [this] { ShowResult(); });
    connect(FormBox, &QComboBox::currentIndexChanged, this, [this] { ShowResult(); });
    // A record dropped on the dialog is taken as 浏览… takes it.
    AcceptFileDrops(*this, {QStringLiteral("csv"), QStringLiteral("csv.gz"), QStringLiteral("csv.xz")},
                    [this](const QString& path) { RecordField->setText(QDir::toNativeSeparators(path)); });
}

// The record, its durations, the sampling, the curve and the source; the
// button that compiles. Returns the record's browse button.
QPushButton* TRecordDialog::AddInputs(QVBoxLayout& layout)
{
    auto* inputs = new QFormLayout;
    auto* recordRow = new QHBoxLayout;
    RecordField = new QLineEdit(this);
    RecordField->setObjectName(QStringLiteral("RecordField"));
    RecordField->setPlaceholderText(QStringLiteral("CSV：时间,雨量 mm（time,depth_mm），可为 .csv.gz 或 .csv.xz"));
    auto* browse = new QPushButton(QStringLiteral("浏览…"), this);
    recordRow->addWidget(RecordField);
    recordRow->addWidget(browse);
    inputs->addRow(QStringLiteral("雨量记录"), recordRow);
    DurationsField = new QLineEdit(QStringLiteral("5,10,15,20,30,45,60,90,120,150,180"), this);
    inputs->addRow(QStringLiteral("历时（分钟）"), DurationsField);
    SamplingBox = new QComboBox(this);
    SamplingBox->addItems({QStringLiteral("年最大值法"), QStringLiteral("年多个样法")});
    inputs->addRow(QStringLiteral("取样"), SamplingBox);
    DistributionBox = new QComboBox(this);
    DistributionBox->addItems({QStringLiteral("皮尔逊 III 型"), QStringLiteral("耿贝尔"), QStringLiteral("指数分布"),
                               QStringLiteral("广义极值 GEV")});
    inputs->addRow(QStringLiteral("频率分布"), DistributionBox);
    EstimateBox = new QComboBox(this);
    EstimateBox->addItems({QStringLiteral("矩法（GEV：L-矩法）"), QStringLiteral("适线法（最小二乘）")});
    inputs->addRow(QStringLiteral("参数估计"), EstimateBox);
    CityField = new QLineEdit(this);
    inputs->addRow(QStringLiteral("城市"), CityField);
    AuthorityField = new QLineEdit(this);
    inputs->addRow(QStringLiteral("编制单位"), AuthorityField);
    layout.addLayout(inputs);
    auto* row = new QHBoxLayout;
    CompileButton = new QPushButton(QStringLiteral("读取并编制"), this);
    Progress = new QProgressBar(this);
    Progress->setRange(0, 100);
    Progress->setValue(0);
    row->addWidget(CompileButton);
    row->addWidget(Progress, 1);
    layout.addLayout(row);
    return browse;
}

// The account of the run beside the frequency chart and the forms' chart.
void TRecordDialog::AddResults(QVBoxLayout& layout)
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    ReportView = NewAccountView(this);
    auto* charts = new QWidget(this);
    auto* column = new QVBoxLayout(charts);
    column->setContentsMargins(0, 0, 0, 0);
    auto* pick = new QHBoxLayout;
    DurationBox = new QComboBox(charts);
    pick->addWidget(new QLabel(QStringLiteral("频率曲线 历时"), charts));
    pick->addWidget(DurationBox);
    pick->addStretch();
    column->addLayout(pick);
    FrequencyView = new TFrequencyChartView(charts);
    column->addWidget(FrequencyView, 1);
    ChartView = new TFitChartView(charts);
    column->addWidget(ChartView, 1);
    splitter->addWidget(ReportView);
    splitter->addWidget(charts);
    layout.addWidget(splitter, 1);
}

// The form and period to fill in, and the dialog's buttons.
void TRecordDialog::AddChoice(QVBoxLayout& layout)
{
    const TFormButtons buttons = AddFormButtons(*this, layout, [this](const QString& path) { Save(path); });
    FormBox = buttons.form;
    PeriodBox = buttons.period;
    SaveButton = buttons.save;
    FillButton = buttons.fill;
}

fit::TRecordRequest TRecordDialog::Request() const
{
    fit::TRecordRequest q;
    q.durations.clear();
    for (const std::string& item : fit::SplitCsvLine(S(DurationsField->text()))) {
        const std::optional<double> t = fit::ParseCell(item);
        if (!t || *t <= 0 || *t > 1440 || (!q.durations.empty() && *t <= q.durations.back()))
            throw EException("历时: " + S(QCoreApplication::translate(
                                              "chicago", "'%1' is not a duration of 1 to 1440 min after the one before")
                                              .arg(Q(item))));
        q.durations.push_back(*t);
    }
    if (q.durations.size() < 4)
        throw EException("历时: " + S(QCoreApplication::translate("chicago", "a fit needs at least 4 durations")));
    q.path = S(RecordField->text());
    q.label = S(QFileInfo(RecordField->text()).fileName());
    q.sampling = SamplingBox->currentIndex() == 0 ? fit::TSampling::AnnualMaxima : fit::TSampling::AnnualMultiple;
    const fit::TCurve curves[] = {fit::TCurve::PearsonIII, fit::TCurve::Gumbel, fit::TCurve::Exponential,
                                  fit::TCurve::Gev};
    q.curve = curves[std::max(0, DistributionBox->currentIndex())];
    q.estimate = EstimateBox->currentIndex() == 1 ? fit::TEstimate::LeastSquares : fit::DefaultEstimate(q.curve);
    return q;
}

void TRecordDialog::Compile()
{
    if (RecordField->text().isEmpty())
        throw EException("雨量记录: " + S(QCoreApplication::translate("chicago", "a record file is needed")));
    const fit::TRecordRequest request = Request();
    auto result = std::make_unique<TResult>();
    result->recordName = request.label;
    Progress->setValue(0);
    // The reading reports its share of the file; the window is redrawn
    // meanwhile, but takes no input until the record is read.
    const fit::TReadProgress progress = [this](double share) {
        Progress->setValue(static_cast<int>(90 * share));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        result->analysis = fit::AnalyseRecord(request, progress);
        result->forms = fit::FitAll(result->analysis.table, {});
        result->precision = fit::Precision(result->analysis.table, result->forms);
    } catch (const TUsageError& e) {
        Progress->setValue(0);
        throw EException(std::string("雨量记录: ") + e.what());
    } catch (const fit::TFitFailure& e) {
        Progress->setValue(0);
        throw EException(std::string("编制: ") + e.what());
    }
    std::string warnings;
    for (const std::string& w : result->analysis.warnings)
        warnings += "warning: " + w + "\n";
    result->text = warnings + fit::RecordText(result->analysis) + "\n" +
                   fit::PrecisionText(result->analysis.table, result->forms, result->precision, WindowLanguage());
    result_ = std::move(result);
    Progress->setValue(100);
    ReportView->setPlainText(Q(result_->text));
    const QSignalBlocker durations(DurationBox), periods(PeriodBox);
    DurationBox->clear();
    for (const fit::TDurationFit& d : result_->analysis.durations)
        DurationBox->addItem(QStringLiteral("%1 分钟").arg(Q(fit::ShortNumber(d.duration))));
    PeriodBox->clear();
    for (const double P : result_->analysis.table.periods)
        PeriodBox->addItem(Q(fit::ShortNumber(P)));
    SaveButton->setEnabled(true);
    FillButton->setEnabled(true);
    ShowResult();
}

void TRecordDialog::ShowResult()
{
    if (!result_)
        return;
    FrequencyView->Show(&result_->analysis, static_cast<std::size_t>(std::max(0, DurationBox->currentIndex())));
    ChartView->Show(&result_->analysis.table, FormCurve(result_->forms, FormBox->currentIndex()));
}

void TRecordDialog::Save(const QString& path)
{
    if (!result_)
        throw EException("编制: " + S(QCoreApplication::translate("chicago", "there is no formula to save")));
    TFormulaFileSource source;
    source.city = S(CityField->text());
    source.authority = S(AuthorityField->text());
    source.document = "compiled by 芝加哥雨型生成器 from " + result_->recordName;
    source.year = fit::ThisYear();
    source.peakRatio = fit::PeakRatioBasis(result_->analysis);
    CheckSourceNamed(source, "编制单位: ");
    WriteFormulaText(path, fit::FormulaToml(result_->forms, source,
                                            "Compiled by 芝加哥雨型生成器 from the record " + result_->recordName + ".",
                                            result_->text));
}

std::optional<std::array<QString, 6>> TRecordDialog::Fields() const
{
    if (!result_)
        return std::nullopt;
    const std::optional<std::array<QString, 5>> form = FormFields(
        result_->forms, result_->analysis.table.periods, FormBox->currentIndex(), PeriodBox->currentIndex(), separator_);
    if (!form)
        return std::nullopt;
    // r as the formula file writes it, 4 decimals.
    const double r = std::round(result_->analysis.r * 1e4) / 1e4;
    return std::array<QString, 6>{(*form)[0], (*form)[1], (*form)[2], (*form)[3], (*form)[4], Shortest(r, separator_)};
}

void OpenRecordDialog(TMainForm& form)
{
    TRecordDialog dialog(RegionalDecimalSeparator(), &form);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<std::array<QString, 6>> fields = dialog.Fields();
    if (!fields)
        return;
    QLineEdit* targets[6] = {form.Value_A, form.Value_b, form.Value_c, form.Value_n, form.Value_P, form.Value_r};
    for (int k = 0; k < 6; ++k)
        targets[k]->setText((*fields)[static_cast<std::size_t>(k)]);
}

}  // namespace chicago
