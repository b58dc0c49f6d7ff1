#include "ui/fit_dialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

#include "chart/fit_chart.h"
#include "chart/fonts.h"
#include "fit/bands.h"
#include "fit/fit_failure.h"
#include "fit/formula_text.h"
#include "fit/frequency.h"
#include "platform/errors.h"
#include "platform/last_resort.h"
#include "platform/regional.h"
#include "platform/usage_error.h"
#include "platform/whole_file.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/window_language.h"

namespace chicago {

namespace {

enum { kOverall, kSingle, kBanded };

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// What the system says a path that is no file is, as the window says it.
[[maybe_unused]] const char* const kNotFiles[] = {
    QT_TRANSLATE_NOOP("chicago", "a folder"), QT_TRANSLATE_NOOP("chicago", "a FIFO"),
    QT_TRANSLATE_NOOP("chicago", "a device"), QT_TRANSLATE_NOOP("chicago", "a socket"),
    QT_TRANSLATE_NOOP("chicago", "not a regular file"),
};

// The report's face: one whose every character, Chinese ones too, takes
// the same room, so that its columns line up (Windows' fixed font of the
// system, without a Chinese one installed, is a serif that does not).
QFont ReportFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    LoadOwnFont();
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"NSimSun", "新宋体", "Noto Sans Mono CJK SC", "WenQuanYi Zen Hei Mono",
                               "WenQuanYi Micro Hei Mono"}) {
        if (installed.contains(QString::fromUtf8(family), Qt::CaseInsensitive)) {
            font.setFamily(QString::fromUtf8(family));
            break;
        }
    }
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

// The shortest text that reads back as v, with the regional separator.

QString Shortest(double v, const std::string& separator)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return Q(WithDecimalSeparator(std::string(buffer, end), separator));
}

TFitChartView::TFitChartView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(420, 300);
}

void TFitChartView::Show(const fit::TTable* table, std::function<double(double, double)> form)
{
    table_ = table;
    form_ = std::move(form);
    update();
}

void TFitChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont labels = font();
    labels.setPointSizeF(8);
    if (table_ != nullptr && form_)
        PaintFitChart(painter, QRectF(rect()), *table_, form_, logicalDpiY() / 72.0, labels);
}

TFitDialog::TFitDialog(std::string decimalSeparator, QWidget* parent)
    : QDialog(parent), separator_(std::move(decimalSeparator))
{
    setWindowTitle(Title());
    auto* layout = new QVBoxLayout(this);
    QPushButton* browse = AddInputs(*layout);
    AddResults(*layout);
    AddChoice(*layout);
    resize(1000, 640);

    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(FitButton, &QPushButton::clicked, this, [this] { RunUserCommand([this] { Fit(); }); });
    connect(FormBox, &QComboBox::currentIndexChanged, this, [this] { ShowForm(); });
    // A table or a record dropped on the dialog is taken as 浏览… takes it.
    AcceptFileDrops(*this, {QStringLiteral("csv"), QStringLiteral("txt")},
                    [this](const QString& path) { TableField->setText(QDir::toNativeSeparators(path)); });
}

// The table, what it holds, the distribution, the bands and the source; the
// fit's button. Returns the table's browse button.
QPushButton* TFitDialog::AddInputs(QVBoxLayout& layout)
{
    auto* inputs = new QFormLayout;
    auto* tableRow = new QHBoxLayout;
    TableField = new QLineEdit(this);
    TableField->setObjectName(QStringLiteral("TableField"));
    auto* browse = new QPushButton(QStringLiteral("浏览…"), this);
    tableRow->addWidget(TableField);
    tableRow->addWidget(browse);
    inputs->addRow(QStringLiteral("表格文件"), tableRow);
    KindBox = new QComboBox(this);
    KindBox->addItems({QStringLiteral("雨量 mm"), QStringLiteral("雨强 mm/min"), QStringLiteral("q L/(s·ha)"),
                       QStringLiteral("年最大值雨量 mm（频率分析）")});
    inputs->addRow(QStringLiteral("表格内容"), KindBox);
    DistributionBox = new QComboBox(this);
    DistributionBox->addItems(
        {QStringLiteral("皮尔逊 III 型"), QStringLiteral("耿贝尔"), QStringLiteral("指数分布")});
    inputs->addRow(QStringLiteral("频率分布"), DistributionBox);
    BandsField = new QLineEdit(this);
    BandsField->setPlaceholderText(QStringLiteral("如 1-10,10-100；空：一个区间"));
    inputs->addRow(QStringLiteral("区间"), BandsField);
    CityField = new QLineEdit(this);
    inputs->addRow(QStringLiteral("城市"), CityField);
    AuthorityField = new QLineEdit(this);
    inputs->addRow(QStringLiteral("发布单位"), AuthorityField);
    layout.addLayout(inputs);
    FitButton = new QPushButton(QStringLiteral("拟合"), this);
    layout.addWidget(FitButton, 0, Qt::AlignLeft);
    return browse;
}

// The precision report beside the chart.
void TFitDialog::AddResults(QVBoxLayout& layout)
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    ReportView = NewAccountView(this);
    ChartView = new TFitChartView(this);
    splitter->addWidget(ReportView);
    splitter->addWidget(ChartView);
    layout.addWidget(splitter, 1);
}

// The form and period to fill in, and the dialog's buttons.
void TFitDialog::AddChoice(QVBoxLayout& layout)
{
    const TFormButtons buttons = AddFormButtons(*this, layout, [this](const QString& path) { Save(path); });
    FormBox = buttons.form;
    PeriodBox = buttons.period;
    SaveButton = buttons.save;
    FillButton = buttons.fill;
}

TFormButtons AddFormButtons(QDialog& dialog, QVBoxLayout& layout, std::function<void(const QString& path)> save)
{
    auto* choice = new QHBoxLayout;
    TFormButtons b;
    b.form = new QComboBox(&dialog);
    b.form->addItems({QStringLiteral("总公式"), QStringLiteral("单一重现期"), QStringLiteral("区间参数")});
    b.period = new QComboBox(&dialog);
    choice->addWidget(new QLabel(QStringLiteral("公式"), &dialog));
    choice->addWidget(b.form);
    choice->addWidget(new QLabel(QStringLiteral("重现期 P"), &dialog));
    choice->addWidget(b.period);
    choice->addStretch();
    b.save = new QPushButton(QStringLiteral("保存公式文件…"), &dialog);
    b.fill = new QPushButton(QStringLiteral("填入参数"), &dialog);
    auto* close = new QPushButton(QStringLiteral("关闭"), &dialog);
    choice->addWidget(b.save);
    choice->addWidget(b.fill);
    choice->addWidget(close);
    layout.addLayout(choice);
    b.save->setEnabled(false);
    b.fill->setEnabled(false);
    QObject::connect(b.save, &QPushButton::clicked, &dialog, [&dialog, save] {
        RunUserCommand([&dialog, &save] {
            const QString path =
                AskFileToSave(&dialog, QStringLiteral("保存公式文件"), QString(), QStringLiteral("公式文件 (*.toml)"));
            if (!path.isEmpty())
                save(path);
        });
    });
    QObject::connect(b.fill, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    return b;
}

QPlainTextEdit* NewAccountView(QWidget* parent)
{
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(ReportFont());
    return view;
}

void TFitDialog::Browse()
{
    const QString chosen = AskFileToOpen(this, QStringLiteral("表格文件"), TableField->text(),
                                         QStringLiteral("CSV (*.csv);;所有文件 (*)"));
    if (!chosen.isEmpty())
        TableField->setText(chosen);
}

void TFitDialog::Fit()
{
    FaultPoint("fit-dialog");
    const QString path = TableField->text();
    if (path.isEmpty())
        throw EException("表格文件: " + S(QCoreApplication::translate("chicago", "a table file is needed")));
    const TWholeFile file = ReadWholeFile(S(path), TInputKind::Table);
    if (file.fault == TReadFault::NotRegular)
        throw EException("表格文件: " + S(QCoreApplication::translate("chicago", "'%1' is %2, not a table")
                                              .arg(path, QCoreApplication::translate("chicago", file.problem.c_str()))));
    if (file.fault == TReadFault::TooLarge)
        throw EException("表格文件: " + S(QCoreApplication::translate("chicago", "'%1': a table is at most %2")
                                              .arg(path, Q(MostBytesText(TInputKind::Table)))));
    if (file.fault == TReadFault::Read)
        throw EException("表格文件: '" + S(path) + "': " + file.problem);
    if (!file.Complete())
        throw EException("表格文件: " + S(QCoreApplication::translate("chicago", "'%1' cannot be read").arg(path)));
    const std::string& text = file.bytes;
    const std::string name = S(QFileInfo(path).fileName());
    auto result = std::make_unique<TFit>();
    result->tableName = name;
    try {
        std::vector<fit::TBandRange> bands;
        if (!BandsField->text().trimmed().isEmpty())
            bands = fit::ParseBands(S(BandsField->text().trimmed()));
        std::string frequency;
        if (KindBox->currentIndex() == 3) {
            const fit::TAnnualMaxima maxima = fit::ParseAnnualMaxima(text, name);
            const fit::TDistribution distribution = DistributionBox->currentIndex() == 0   ? fit::TDistribution::PearsonIII
                                                    : DistributionBox->currentIndex() == 1 ? fit::TDistribution::Gumbel
                                                                                           : fit::TDistribution::Exponential;
            result->table = fit::TableFromMaxima(maxima, distribution, fit::ParsePeriods(fit::kDefaultPeriods));
            frequency = fit::FrequencyText(maxima, distribution) + "\n";
            if (maxima.years.size() < fit::kRecommendedYears)
                frequency = S(QCoreApplication::translate("chicago", "warning: %1 years of annual maxima; the guideline asks for at least 20")
                                  .arg(maxima.years.size())) +
                            "\n" + frequency;
        } else {
            const TFormulaUnit unit = KindBox->currentIndex() == 0   ? TFormulaUnit::Millimetres
                                      : KindBox->currentIndex() == 1 ? TFormulaUnit::MillimetresPerMinute
                                                                     : TFormulaUnit::LitresPerSecondHectare;
            result->table = fit::ParseTable(text, unit, name);
        }
        result->forms = fit::FitAll(result->table, bands);
        result->precision = fit::Precision(result->table, result->forms);
        result->text = frequency + fit::PrecisionText(result->table, result->forms, result->precision, WindowLanguage());
    } catch (const TUsageError& e) {
        throw EException(std::string("表格文件: ") + e.what());
    } catch (const fit::TFitFailure& e) {
        throw EException(std::string("拟合: ") + e.what());
    }
    fit_ = std::move(result);
    ReportView->setPlainText(Q(fit_->text));
    GiveTheReportRoom();
    PeriodBox->clear();
    for (const double P : fit_->table.periods)
        PeriodBox->addItem(Q(fit::ShortNumber(P)));
    SaveButton->setEnabled(true);
    FillButton->setEnabled(true);
    ShowForm();
}

std::function<double(double, double)> FormCurve(const fit::TFittedForms& fitted, int form)
{
    const fit::TFittedForms forms = fitted;
    switch (form) {
    case kSingle:
        return [forms](double t, double P) {
            for (const TSingleFormula& s : forms.single)
                if (s.P == P)
                    return s.Intensity(t);
            return std::nan("");
        };
    case kBanded:
        return [forms](double t, double P) { return BandedIntensity(forms.banded, t, P); };
    default:
        break;
    }
    return [forms](double t, double P) { return forms.overall.Intensity(t, P); };
}

std::function<double(double, double)> TFitDialog::FormFunction() const
{
    return FormCurve(fit_->forms, FormBox->currentIndex());
}

// The report as wide as its widest line, up to two thirds of the room
// beside the chart: its lines read whole, without scrolling sideways.
void TFitDialog::GiveTheReportRoom()
{
    auto* splitter = qobject_cast<QSplitter*>(ReportView->parentWidget());
    if (splitter == nullptr)
        return;
    const QFontMetrics metrics(ReportView->font());
    int widest = 0;
    for (const QString& line : ReportView->toPlainText().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int room = splitter->width() - splitter->handleWidth();
    const int report = std::min(widest + 2 * ReportView->frameWidth() + ReportView->verticalScrollBar()->sizeHint().width() +
                                    static_cast<int>(ReportView->document()->documentMargin() * 2) + 4,
                                room * 2 / 3);
    splitter->setSizes({report, room - report});
}

void TFitDialog::ShowForm()
{
    if (fit_)
        ChartView->Show(&fit_->table, FormFunction());
}

void TFitDialog::Save(const QString& path)
{
    if (!fit_)
        throw EException("拟合: " + S(QCoreApplication::translate("chicago", "there is no fit to save")));
    TFormulaFileSource source;
    source.city = S(CityField->text());
    source.authority = S(AuthorityField->text());
    // The file's own words, the same in every language of the window.
    source.document = "由芝加哥雨型生成器拟合（" + fit_->tableName + "）";
    source.year = fit::ThisYear();
    CheckSourceNamed(source, "发布单位: ");
    const std::string toml = fit::FormulaToml(fit_->forms, source,
                                              "由芝加哥雨型生成器按 " + fit_->tableName + " 拟合。", fit_->text);
    WriteFormulaText(path, toml);
}

void CheckSourceNamed(const TFormulaFileSource& source, const char* authorityCaption)
{
    const std::pair<const std::string*, const char*> fields[] = {{&source.city, "城市: "},
                                                                  {&source.authority, authorityCaption}};
    for (const auto& [field, caption] : fields)
        if (field->find_first_not_of(" \t") == std::string::npos)
            throw EException(std::string(caption) + "须填写：公式文件注明其公式的来源");
}

void WriteFormulaText(const QString& path, const std::string& toml)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(toml.data(), static_cast<qint64>(toml.size())) != static_cast<qint64>(toml.size()) || !file.commit())
        throw EException("文件: " + S(QCoreApplication::translate("chicago", "'%1' could not be written: %2").arg(path, file.errorString())));
}

std::optional<std::array<QString, 5>> TFitDialog::Fields() const
{
    if (!fit_)
        return std::nullopt;
    return FormFields(fit_->forms, fit_->table.periods, FormBox->currentIndex(), PeriodBox->currentIndex(), separator_);
}

std::optional<std::array<QString, 5>> FormFields(const fit::TFittedForms& forms, const std::vector<double>& periods,
                                                 int form, int period, const std::string& separator)
{
    if (period < 0)
        return std::nullopt;
    const std::size_t p = static_cast<std::size_t>(period);
    const double P = periods[p];
    double A = 0, b = 0, c = 0, n = 0;
    switch (form) {
    case kSingle: {
        const TSingleFormula& s = forms.single[p];
        A = AsWritten(fit::kQPerIntensity * s.A);
        b = AsWritten(s.b);
        n = AsWritten(s.n);
        break;
    }
    case kBanded: {
        const TBandFormula* band = BandOf(forms.banded, P);
        if (band == nullptr)
            return std::nullopt;
        const auto written = [](const std::array<double, 3>& q) {
            return TBandCoefficients{AsWritten(q[0]), AsWritten(q[1]), AsWritten(q[2])};
        };
        A = fit::kQPerIntensity * band->Parameter(written(band->A), P);
        b = band->Parameter(written(band->b), P);
        n = band->Parameter(written(band->n), P);
        break;
    }
    default: {
        const TOverallFormula& o = forms.overall;
        A = AsWritten(fit::kQPerIntensity * o.A);
        b = AsWritten(o.b);
        c = AsWritten(o.c);
        n = AsWritten(o.n);
        break;
    }
    }
    return std::array<QString, 5>{Shortest(A, separator), Shortest(b, separator), Shortest(c, separator),
                                  Shortest(n, separator), Shortest(P, separator)};
}

void OpenFitDialog(TMainForm& form)
{
    TFitDialog dialog(RegionalDecimalSeparator(), &form);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<std::array<QString, 5>> fields = dialog.Fields();
    if (!fields)
        return;
    QLineEdit* targets[5] = {form.Value_A, form.Value_b, form.Value_c, form.Value_n, form.Value_P};
    for (int k = 0; k < 5; ++k)
        targets[k]->setText((*fields)[static_cast<std::size_t>(k)]);
}

}  // namespace chicago
