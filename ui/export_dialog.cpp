#include "ui/export_dialog.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include "export/export_settings.h"
#include "export/storm_pattern.h"
#include "export/swmm_writer.h"
#include "export/export_numbers.h"
#include "report_model/report_rows.h"
#include "platform/file_checks.h"
#include "platform/regional.h"
#include "ui/dialogs.h"
#include "ui/file_dialogs.h"
#include "ui/translations.h"
#include "ui/window_settings.h"

namespace chicago {

namespace {

constexpr const char* kFileCaption = "文件";
constexpr const char* kStepCaption = "分块步长(min)";
constexpr const char* kScaleCaption = "缩放系数";
constexpr const char* kStartCaption = "起始时间";
constexpr const char* kNameCaption = "SWMM 序列名";
constexpr const char* kPatternCaption = "雨型";
constexpr const char* kTemplateCaption = "典型暴雨";

// A field's problem as the error box shows it: "缩放系数: ...".
EException FieldProblem(const char* caption, const QString& problem)
{
    return EException(std::string(caption) + ": " + problem.toStdString());
}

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

// The folder a file is to be saved into must be there: the missing folder
// is named, not the file.
void CheckSaveFolder(const std::string& path)
{
    if (KindOfPath(path) == TPathKind::Device)
        return;
    const std::string folder = FolderOf(path);
    switch (KindOfPath(folder)) {
    case TPathKind::Missing:
        throw EException(QCoreApplication::translate("chicago", "'%1': no such folder").arg(QString::fromStdString(folder)).toStdString());
    case TPathKind::File:
        throw EException(QCoreApplication::translate("chicago", "'%1' is not a folder").arg(QString::fromStdString(folder)).toStdString());
    default: break;
    }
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

TExportDialog::TExportDialog(TWindowExport kind, TTypedNumber duration, std::string decimalSeparator,
                             QWidget* parent)
    : QDialog(parent), kind_(kind), duration_(std::move(duration)), separator_(std::move(decimalSeparator))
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
    form->addRow(QString::fromUtf8(kFileCaption), pathRow);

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
    Restore();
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
        AddReportFields(form);
    }
}

std::string TExportDialog::Path() const { return PathField->text().toStdString(); }

bool TExportDialog::AllBlocks() const { return AllBlocksBox != nullptr && AllBlocksBox->isChecked(); }

void TExportDialog::AddReportFields(QFormLayout& form)
{
    const auto field = [&](QLineEdit*& edit, const char* name, const char* caption, const char* placeholder) {
        edit = new QLineEdit;
        edit->setObjectName(QString::fromUtf8(name));
        if (placeholder != nullptr)
            edit->setPlaceholderText(QString::fromUtf8(placeholder));
        form.addRow(QString::fromUtf8(caption), edit);
    };
    field(ProjectField, "ProjectField", "项目名称", nullptr);
    field(OrganisationField, "OrganisationField", "编制单位", nullptr);
    field(PreparedByField, "PreparedByField", "编制", nullptr);
    field(CheckedByField, "CheckedByField", "校核", nullptr);
    field(ApprovedByField, "ApprovedByField", "审核", nullptr);
    field(NumberField, "NumberField", "报告编号", nullptr);
    field(DateField, "DateField", "日期", "留空：当天");
    field(RBasisField, "RBasisField", "r 的依据", "留空：报告中留线手填");
    std::unique_ptr<QSettings> settings = OpenWindowSettings();
    settings->beginGroup(QStringLiteral("report"));
    for (const TReportField& field : ReportFields())
        field.edit->setText(settings->value(QString::fromUtf8(field.key)).toString());
    settings->endGroup();
}

std::vector<TExportDialog::TReportField> TExportDialog::ReportFields() const
{
    if (ProjectField == nullptr)
        return {};
    return {{"project", ProjectField, &TReportInfo::project},
            {"organisation", OrganisationField, &TReportInfo::organisation},
            {"prepared_by", PreparedByField, &TReportInfo::preparedBy},
            {"checked_by", CheckedByField, &TReportInfo::checkedBy},
            {"approved_by", ApprovedByField, &TReportInfo::approvedBy},
            {"number", NumberField, &TReportInfo::number},
            {"date", DateField, &TReportInfo::date},
            {"r_basis", RBasisField, &TReportInfo::rBasis}};
}

TReportInfo TExportDialog::ReportInfo() const
{
    TReportInfo info;
    for (const auto& [key, edit, member] : ReportFields())
        info.*member = edit->text().trimmed().toStdString();
    return info;
}

QSize TExportDialog::PictureSize() const
{
    return WidthBox ? QSize(WidthBox->value(), HeightBox->value()) : QSize(kPictureWidth, kPictureHeight);
}

void TExportDialog::Browse()
{
    const QString chosen = AskFileToSave(this, Title(kind_), PathField->text(), Filter(kind_));
    if (!chosen.isEmpty())
        PathField->setText(chosen);
}

void TExportDialog::BrowseTemplate()
{
    const QString chosen = AskFileToOpen(this, QString::fromUtf8(kTemplateCaption), TemplateField->text(),
                                         QStringLiteral("CSV 表格 (*.csv)"));
    if (!chosen.isEmpty())
        TemplateField->setText(chosen);
}

void TExportDialog::PatternChosen()
{
    const bool sameFrequency = PatternBox->currentData().toString() == QStringLiteral("same-frequency");
    TemplateField->setEnabled(sameFrequency);
    TemplateButton->setEnabled(sameFrequency);
    // The series name follows the pattern while it is a pattern's default,
    // as the command line names it without --swmm-name.
    if (NameField) {
        const std::string shown = NameField->text().toStdString();
        for (const TStormPattern p : {TStormPattern::Chicago, TStormPattern::Nested, TStormPattern::SameFrequency})
            if (shown == DefaultSwmmName(p)) {
                const std::optional<TStormPattern> chosen =
                    PatternNamed(PatternBox->currentData().toString().toStdString());
                NameField->setText(QString::fromUtf8(DefaultSwmmName(chosen.value_or(TStormPattern::Chicago)).data()));
                break;
            }
    }
    // A pattern's blocks are of one minute unless a step is typed, the
    // report's too.
    if (kind_ == TWindowExport::Report)
        StepField->setPlaceholderText(PatternBox->currentIndex() == 0 ? QStringLiteral("留空：5 分钟")
                                                                      : QStringLiteral("留空：1 分钟"));
}

void TExportDialog::ReadFields()
{
    if (PathField->text().isEmpty())
        throw FieldProblem(kFileCaption, QCoreApplication::translate("chicago", "a file name is needed"));
    if (kind_ == TWindowExport::Picture) {
        const std::optional<TPictureFormat> format = PictureFormatForPath(Path());
        if (!format)
            throw FieldProblem(kFileCaption, QCoreApplication::translate("chicago", "the picture's name must end in .png, .svg or .pdf"));
        pictureFormat_ = *format;
        return;
    }
    if (kind_ == TWindowExport::Report && PictureFormatForPath(Path()) != TPictureFormat::Pdf)
        throw FieldProblem(kFileCaption, QCoreApplication::translate("chicago", "the report's name must end in .pdf"));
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
        CheckExportSettingsForDuration(request.settings, duration_.value);
        if (kind_ == TWindowExport::Report)
            CheckedReportStep(request.settings, duration_.value, duration_.text, AllBlocks());
    } catch (const EReportSetting& e) {
        throw FieldProblem(kStepCaption, FieldText(e.text()));
    } catch (const EExportSetting& e) {
        const char* caption = e.setting() == TExportSetting::Step       ? kStepCaption
                              : e.setting() == TExportSetting::Scale    ? kScaleCaption
                              : e.setting() == TExportSetting::Start    ? kStartCaption
                              : e.setting() == TExportSetting::Template ? kTemplateCaption
                                                                        : kPatternCaption;
        throw FieldProblem(caption, FieldText(e.text()));
    }
    if (NameField) {
        request.swmmName = NameField->text().toStdString();
        const TMessage problem = SwmmNameProblem(request.swmmName);
        if (!problem.empty())
            throw FieldProblem(kNameCaption, WindowText(problem));
        request.swmmLayout = InlineBox->isChecked() ? TSwmmLayout::Inline : TSwmmLayout::ExternalFile;
    }
    export_ = request;
}

void TExportDialog::accept()
{
    bool done = false;
    RunUserCommand([&] {
        ReadFields();
        if (save_) {
            CheckSaveFolder(Path());
            save_();
        }
        done = true;
    });
    if (!done)
        return;
    if (save_)
        Remember();
    RememberSignOff();
    QDialog::accept();
}

QString TExportDialog::ShownPath() const
{
    return QDir::toNativeSeparators(QFileInfo(PathField->text()).absoluteFilePath());
}

QString TExportDialog::SettingsGroup(TWindowExport kind)
{
    switch (kind) {
    case TWindowExport::Picture: return QStringLiteral("picture");
    case TWindowExport::Csv: return QStringLiteral("csv");
    case TWindowExport::Swmm: return QStringLiteral("swmm");
    case TWindowExport::IdfTable: return QStringLiteral("idf-table");
    case TWindowExport::Report: return QStringLiteral("report");
    }
    return {};
}

void TExportDialog::Restore()
{
    const std::unique_ptr<QSettings> settings = OpenWindowSettings();
    const QString folder = settings->value(QString::fromUtf8(kExportFolderKey)).toString();
    settings->beginGroup(SettingsGroup(kind_));
    const QString name = settings->value(QStringLiteral("file"), DefaultName(kind_)).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        PathField->setText(QDir::toNativeSeparators(QDir(folder).filePath(name)));
    const auto text = [&](QLineEdit* field, const char* key) {
        if (field && settings->contains(QString::fromUtf8(key)))
            field->setText(settings->value(QString::fromUtf8(key)).toString());
    };
    // The scale and the start are never carried over: a factor that changes
    // the numbers, or a date, from an earlier session would be applied
    // unseen.
    text(StepField, "step");
    text(NameField, "swmm-name");
    if (InlineBox)
        InlineBox->setChecked(settings->value(QStringLiteral("swmm-inline"), false).toBool());
    if (AllBlocksBox)
        AllBlocksBox->setChecked(settings->value(QStringLiteral("all-blocks"), false).toBool());
    text(TemplateField, "template");
    if (PatternBox) {
        const int pattern = PatternBox->findData(settings->value(QStringLiteral("pattern")));
        if (pattern >= 0)
            PatternBox->setCurrentIndex(pattern);
    }
    if (WidthBox) {
        WidthBox->setValue(settings->value(QStringLiteral("width"), WidthBox->value()).toInt());
        HeightBox->setValue(settings->value(QStringLiteral("height"), HeightBox->value()).toInt());
    }
}

void TExportDialog::Remember() const
{
    const std::unique_ptr<QSettings> settings = OpenWindowSettings();
    const QFileInfo file(PathField->text());
    // A device (/dev/stdout, NUL) is no folder to come back to.
    if (KindOfPath(Path()) != TPathKind::Device) {
        settings->setValue(QString::fromUtf8(kExportFolderKey), file.absolutePath());
        settings->setValue(SettingsGroup(kind_) + QStringLiteral("/file"), file.fileName());
    }
    settings->beginGroup(SettingsGroup(kind_));
    const auto text = [&](const QLineEdit* field, const char* key) {
        if (field)
            settings->setValue(QString::fromUtf8(key), field->text());
    };
    text(StepField, "step");
    text(NameField, "swmm-name");
    // What an earlier version kept of them goes.
    settings->remove(QStringLiteral("scale"));
    settings->remove(QStringLiteral("start"));
    if (InlineBox)
        settings->setValue(QStringLiteral("swmm-inline"), InlineBox->isChecked());
    if (AllBlocksBox)
        settings->setValue(QStringLiteral("all-blocks"), AllBlocksBox->isChecked());
    text(TemplateField, "template");
    if (PatternBox)
        settings->setValue(QStringLiteral("pattern"), PatternBox->currentData());
    if (WidthBox) {
        settings->setValue(QStringLiteral("width"), WidthBox->value());
        settings->setValue(QStringLiteral("height"), HeightBox->value());
    }
    settings->endGroup();
    settings->sync();
}

// The report's sign-off, kept once the dialog is accepted, and only then.
void TExportDialog::RememberSignOff() const
{
    if (ProjectField == nullptr)
        return;
    std::unique_ptr<QSettings> settings = OpenWindowSettings();
    settings->beginGroup(QStringLiteral("report"));
    for (const TReportField& field : ReportFields())
        settings->setValue(QString::fromUtf8(field.key), field.edit->text().trimmed());
    settings->endGroup();
    settings->sync();
}

}  // namespace chicago
