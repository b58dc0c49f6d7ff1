#include "ui/export_dialog.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "export/export_settings.h"
#include "export/export_numbers.h"
#include "export/report_rows.h"
#include "ui/dialogs.h"

namespace chicago {

namespace {

constexpr const char* kStepCaption = "分块步长(min)";
constexpr const char* kScaleCaption = "缩放系数";
constexpr const char* kStartCaption = "起始时间";
constexpr const char* kNameCaption = "SWMM 序列名";
constexpr const char* kPatternCaption = "雨型";
constexpr const char* kTemplateCaption = "典型暴雨";

QString DefaultName(TWindowExport kind)
{
    switch (kind) {
    case TWindowExport::Picture: return QStringLiteral("storm.png");
    case TWindowExport::Csv: return QStringLiteral("storm.csv");
    case TWindowExport::Swmm: return QStringLiteral("storm.dat");
    case TWindowExport::IdfTable: return QStringLiteral("idf.csv");
    case TWindowExport::Report: return QStringLiteral("report.pdf");
    }
    return {};
}

QString Filter(TWindowExport kind)
{
    switch (kind) {
    case TWindowExport::Picture: return QStringLiteral("图片 (*.png *.svg *.pdf)");
    case TWindowExport::Csv:
    case TWindowExport::IdfTable: return QStringLiteral("CSV 表格 (*.csv)");
    case TWindowExport::Swmm: return QStringLiteral("SWMM 时间序列 (*.dat *.txt)");
    case TWindowExport::Report: return QStringLiteral("PDF 文档 (*.pdf)");
    }
    return {};
}

std::optional<std::string> Given(const QLineEdit* field)
{
    if (field == nullptr || field->text().trimmed().isEmpty())
        return std::nullopt;
    return field->text().toStdString();
}

QSpinBox* SideBox(int value, const char* name)
{
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromUtf8(name));
    box->setRange(kSmallestPictureSide, kLargestPictureSide);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" px"));
    return box;
}

}  // namespace

QString TExportDialog::Title(TWindowExport kind)
{
    switch (kind) {
    case TWindowExport::Picture: return QStringLiteral("保存图表为图片");
    case TWindowExport::Csv: return QStringLiteral("导出 CSV");
    case TWindowExport::Swmm: return QStringLiteral("导出 SWMM");
    case TWindowExport::IdfTable: return QStringLiteral("导出 IDF 校核表");
    case TWindowExport::Report: return QStringLiteral("设计计算书");
    }
    return {};
}

TExportDialog::TExportDialog(TWindowExport kind, double durationT, std::string decimalSeparator, QWidget* parent)
    : QDialog(parent), kind_(kind), durationT_(durationT), separator_(std::move(decimalSeparator))
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(Title(kind));
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    PathField = new QLineEdit(DefaultName(kind));
    PathField->setObjectName(QStringLiteral("PathField"));
    PathField->setMinimumWidth(260);
    auto* browse = new QPushButton(QStringLiteral("浏览…"));
    browse->setObjectName(QStringLiteral("BrowseButton"));
    connect(browse, &QPushButton::clicked, this, &TExportDialog::Browse);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(PathField, 1);
    pathRow->addWidget(browse);
    form->addRow(QStringLiteral("文件"), pathRow);

    if (kind == TWindowExport::Picture)
        AddPictureRows(*form);
    else
        AddExportRows(*form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TExportDialog::reject);
    form->addRow(buttons);
}

void TExportDialog::AddPictureRows(QFormLayout& form)
{
    WidthBox = SideBox(kPictureWidth, "WidthBox");
    HeightBox = SideBox(kPictureHeight, "HeightBox");
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(WidthBox);
    sizeRow->addWidget(new QLabel(QStringLiteral("×")));
    sizeRow->addWidget(HeightBox);
    sizeRow->addStretch(1);
    form.addRow(QStringLiteral("大小(像素)"), sizeRow);
    auto* note = new QLabel(QStringLiteral("格式由扩展名决定：.png、.svg 或 .pdf"));
    note->setWordWrap(true);
    form.addRow(note);
}

void TExportDialog::AddExportRows(QFormLayout& form)
{
    StepField = new QLineEdit;
    StepField->setObjectName(QStringLiteral("StepField"));
    StepField->setPlaceholderText(kind_ == TWindowExport::Report ? QStringLiteral("留空：5 分钟")
                                                                : QStringLiteral("留空：逐分钟"));
    form.addRow(QString::fromUtf8(kStepCaption), StepField);
    PatternBox = new QComboBox;
    PatternBox->setObjectName(QStringLiteral("PatternBox"));
    PatternBox->addItem(QStringLiteral("芝加哥雨型"), QStringLiteral("chicago"));
    PatternBox->addItem(QStringLiteral("嵌套时段雨型（各 kΔt 时段雨量均为公式雨量）"), QStringLiteral("nested"));
    PatternBox->addItem(QStringLiteral("同频率分析法（按典型暴雨缩放）"), QStringLiteral("same-frequency"));
    form.addRow(QString::fromUtf8(kPatternCaption), PatternBox);
    TemplateField = new QLineEdit;
    TemplateField->setObjectName(QStringLiteral("TemplateField"));
    TemplateField->setPlaceholderText(QStringLiteral("CSV：minute,depth_mm（或 intensity_mm_per_min）"));
    TemplateButton = new QPushButton(QStringLiteral("浏览…"));
    TemplateButton->setObjectName(QStringLiteral("TemplateButton"));
    connect(TemplateButton, &QPushButton::clicked, this, &TExportDialog::BrowseTemplate);
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(TemplateField, 1);
    templateRow->addWidget(TemplateButton);
    form.addRow(QString::fromUtf8(kTemplateCaption), templateRow);
    connect(PatternBox, &QComboBox::currentIndexChanged, this, &TExportDialog::PatternChosen);
    PatternChosen();
    ScaleField = new QLineEdit;
    ScaleField->setObjectName(QStringLiteral("ScaleField"));
    ScaleField->setPlaceholderText(QStringLiteral("留空：1"));
    form.addRow(QString::fromUtf8(kScaleCaption), ScaleField);
    if (kind_ != TWindowExport::IdfTable) {
        StartField = new QLineEdit;
        StartField->setObjectName(QStringLiteral("StartField"));
        StartField->setPlaceholderText(QStringLiteral("YYYY-MM-DD HH:MM，留空：不标日期"));
        form.addRow(QString::fromUtf8(kStartCaption), StartField);
    }
    if (kind_ == TWindowExport::Swmm) {
        NameField = new QLineEdit(QString::fromUtf8(kDefaultSwmmName.data(),
                                                    static_cast<qsizetype>(kDefaultSwmmName.size())));
        NameField->setObjectName(QStringLiteral("NameField"));
        form.addRow(QString::fromUtf8(kNameCaption), NameField);
        InlineBox = new QCheckBox(QStringLiteral("内联格式（每行以序列名开头，可贴入 [TIMESERIES]）"));
        InlineBox->setObjectName(QStringLiteral("InlineBox"));
        form.addRow(InlineBox);
    }
    if (kind_ == TWindowExport::Report) {
        AllBlocksBox = new QCheckBox(QStringLiteral("列出全部时段（长历时暴雨的时段表不省略）"));
        AllBlocksBox->setObjectName(QStringLiteral("AllBlocksBox"));
        form.addRow(AllBlocksBox);
    }
}

std::string TExportDialog::Path() const { return PathField->text().toStdString(); }

bool TExportDialog::AllBlocks() const { return AllBlocksBox != nullptr && AllBlocksBox->isChecked(); }

QSize TExportDialog::PictureSize() const
{
    return WidthBox ? QSize(WidthBox->value(), HeightBox->value()) : QSize(kPictureWidth, kPictureHeight);
}

void TExportDialog::Browse()
{
    const QString chosen = QFileDialog::getSaveFileName(this, Title(kind_), PathField->text(), Filter(kind_));
    if (!chosen.isEmpty())
        PathField->setText(chosen);
}

void TExportDialog::BrowseTemplate()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString::fromUtf8(kTemplateCaption),
                                                        TemplateField->text(), QStringLiteral("CSV 表格 (*.csv)"));
    if (!chosen.isEmpty())
        TemplateField->setText(chosen);
}

void TExportDialog::PatternChosen()
{
    const bool sameFrequency = PatternBox->currentData().toString() == QStringLiteral("same-frequency");
    TemplateField->setEnabled(sameFrequency);
    TemplateButton->setEnabled(sameFrequency);
    // A pattern's blocks are of one minute unless a step is typed, the
    // report's too.
    if (kind_ == TWindowExport::Report)
        StepField->setPlaceholderText(PatternBox->currentIndex() == 0 ? QStringLiteral("留空：5 分钟")
                                                                      : QStringLiteral("留空：1 分钟"));
}

void TExportDialog::ReadFields()
{
    if (PathField->text().isEmpty())
        throw EException("文件: a file name is needed");
    if (kind_ == TWindowExport::Picture) {
        const std::optional<TPictureFormat> format = PictureFormatForPath(Path());
        if (!format)
            throw EException("文件: the picture's name must end in .png, .svg or .pdf");
        pictureFormat_ = *format;
        return;
    }
    if (kind_ == TWindowExport::Report && PictureFormatForPath(Path()) != TPictureFormat::Pdf)
        throw EException("文件: the report's name must end in .pdf");
    TStormExport request;
    request.kind = kind_ == TWindowExport::Csv ? TExportKind::Csv
                   : kind_ == TWindowExport::Swmm ? TExportKind::Swmm
                                                  : TExportKind::IdfTable;
    try {
        TExportSettingTexts texts{Given(StepField), Given(ScaleField), Given(StartField)};
        if (PatternBox && PatternBox->currentIndex() > 0) {
            texts.pattern = PatternBox->currentData().toString().toStdString();
            if (TemplateField->isEnabled())
                texts.templatePath = Given(TemplateField);
        }
        request.settings = ParseExportSettings(texts, separator_);
        CheckExportSettingsForDuration(request.settings, durationT_);
        if (kind_ == TWindowExport::Report)
            CheckedReportStep(request.settings, durationT_, DurationText(), AllBlocks());
    } catch (const EReportSetting& e) {
        throw EException(std::string(kStepCaption) + ": " + e.message());
    } catch (const EExportSetting& e) {
        const char* caption = e.setting() == TExportSetting::Step       ? kStepCaption
                              : e.setting() == TExportSetting::Scale    ? kScaleCaption
                              : e.setting() == TExportSetting::Start    ? kStartCaption
                              : e.setting() == TExportSetting::Template ? kTemplateCaption
                                                                        : kPatternCaption;
        throw EException(std::string(caption) + ": " + e.message());
    }
    if (NameField) {
        request.swmmName = NameField->text().toStdString();
        const std::string problem = SwmmNameProblem(request.swmmName);
        if (!problem.empty())
            throw EException(std::string(kNameCaption) + ": " + problem);
        request.swmmLayout = InlineBox->isChecked() ? TSwmmLayout::Inline : TSwmmLayout::ExternalFile;
    }
    export_ = request;
}

std::string TExportDialog::DurationText() const
{
    std::string text = RoundTripNumber(durationT_);
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, separator_);
    return text;
}

void TExportDialog::accept()
{
    bool valid = false;
    RunUserCommand([&] {
        ReadFields();
        valid = true;
    });
    if (valid)
        QDialog::accept();
}

}  // namespace chicago
