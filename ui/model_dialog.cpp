#include "ui/model_dialog.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "export/export_settings.h"
#include "platform/output_file.h"
#include "platform/regional.h"
#include "ui/dialogs.h"
#include "ui/result_form.h"
#include "ui/success_line.h"
#include "ui/translations.h"

namespace chicago {

namespace {

EException FieldProblem(const char* caption, const QString& problem)
{
    return EException(std::string(caption) + ": " + problem.toStdString());
}

}  // namespace

TModelDialog::TModelDialog(const TGeneratedStorm& storm, const TRequestedStorm& asked, std::string decimalSeparator,
                           QWidget* parent)
    : QDialog(parent), storm_(storm), asked_(asked), separator_(std::move(decimalSeparator))
{
    setObjectName(QStringLiteral("ModelDialog"));
    setWindowTitle(QStringLiteral("写入SWMM模型"));
    PathField = new QLineEdit;
    PathField->setObjectName(QStringLiteral("PathField"));
    PathField->setMinimumWidth(360);
    BrowseButton = new QPushButton(QStringLiteral("浏览…"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(PathField);
    pathRow->addWidget(BrowseButton);
    GageBox = new QComboBox;
    GageBox->setObjectName(QStringLiteral("GageBox"));
    GageBox->setEditable(true);
    NameField = new QLineEdit(QString::fromStdString(
        DefaultSeriesName(TStormPattern::Chicago, asked.numbers.P.text, asked.numbers.T.text)));
    NameField->setObjectName(QStringLiteral("NameField"));
    StepField = new QLineEdit;
    StepField->setObjectName(QStringLiteral("StepField"));
    StepField->setPlaceholderText(QStringLiteral("留空：逐分钟"));
    DatesBox = new QCheckBox(QStringLiteral("模拟时段覆盖暴雨，其后再算"));
    TailField = new QLineEdit(QStringLiteral("12"));
    TailField->setMaximumWidth(60);
    auto* datesRow = new QHBoxLayout;
    datesRow->addWidget(DatesBox);
    datesRow->addWidget(TailField);
    datesRow->addStretch();
    ForceBox = new QCheckBox(QStringLiteral("雨量计读取雨量文件时改为读取此序列"));
    BackupBox = new QCheckBox(QStringLiteral("原模型另存为 .bak"));
    ChangesView = new QPlainTextEdit;
    ChangesView->setObjectName(QStringLiteral("ChangesView"));
    ChangesView->setReadOnly(true);
    ChangesView->setLineWrapMode(QPlainTextEdit::NoWrap);
    ChangesView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ChangesView->setMinimumSize(560, 220);

    Lay(pathRow, datesRow);
    Connect();
    Preview();
}

void TModelDialog::Lay(QLayout* pathRow, QLayout* datesRow)
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("模型文件"), pathRow);
    form->addRow(QStringLiteral("雨量计"), GageBox);
    form->addRow(QStringLiteral("SWMM 序列名"), NameField);
    form->addRow(QStringLiteral("分块步长(min)"), StepField);
    form->addRow(QStringLiteral("模拟日期"), datesRow);
    form->addRow(QString(), ForceBox);
    form->addRow(QString(), BackupBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("写入"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ChangesView);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TModelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TModelDialog::reject);
}

void TModelDialog::Connect()
{
    connect(BrowseButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("SWMM 模型"), PathField->text(),
                                                          QStringLiteral("SWMM 模型 (*.inp)"));
        if (!path.isEmpty()) {
            PathField->setText(QDir::toNativeSeparators(path));
            ReadModel();
        }
    });
    connect(PathField, &QLineEdit::editingFinished, this, &TModelDialog::ReadModel);
    connect(GageBox, &QComboBox::currentTextChanged, this, &TModelDialog::Preview);
    for (QLineEdit* field : {NameField, StepField, TailField})
        connect(field, &QLineEdit::editingFinished, this, &TModelDialog::Preview);
    for (QCheckBox* box : {DatesBox, ForceBox, BackupBox})
        connect(box, &QCheckBox::toggled, this, &TModelDialog::Preview);
}

void TModelDialog::ReadModel()
{
    model_.reset();
    const QString current = GageBox->currentText();
    GageBox->clear();
    try {
        if (!PathField->text().isEmpty())
            model_.emplace(ReadSwmmModel(PathField->text().toStdString()));
    } catch (const EException&) {
        // Said in the changes' place by Preview.
    }
    if (model_)
        for (const TSwmmGage& gage : model_->Gages())
            GageBox->addItem(QString::fromStdString(gage.name));
    if (GageBox->count() == 0)
        GageBox->setEditText(current);
    Preview();
}

TModelResult TModelDialog::Plan(const TSwmmModel& model) const
{
    TExportSettings settings;
    try {
        TExportSettingTexts texts;
        if (!StepField->text().trimmed().isEmpty())
            texts.step = StepField->text().toStdString();
        settings = ParseExportSettings(texts, separator_);
        CheckExportSettingsForDuration(settings, asked_.numbers.T.value);
    } catch (const EExportSetting& e) {
        throw FieldProblem("分块步长(min)", FieldText(e.text()));
    }
    TModelEdit edit;
    const std::string gage = GageBox->currentText().trimmed().toStdString();
    if (gage.empty())
        throw FieldProblem("雨量计", QCoreApplication::translate("chicago", "a gage name is needed"));
    TExportRows rows(settings);
    rows.Prepare(storm_.parameters, storm_.series);
    rows.Finish(storm_);
    edit.storms.push_back(ModelStormOf(rows, NameField->text().trimmed().toStdString(), gage));
    edit.forceSeries = ForceBox->isChecked();
    edit.setDates = DatesBox->isChecked();
    if (edit.setDates) {
        bool number = false;
        const double hours = TailField->text().toDouble(&number);
        if (!number || !std::isfinite(hours) || hours < 0 || hours > 1e6)
            throw FieldProblem("模拟日期", QCoreApplication::translate("chicago", "the hours after the storm must be a number from 0 up"));
        edit.tailMinutes = static_cast<std::int64_t>(std::llround(hours * 60));
    }
    return model.Edit(edit);
}

void TModelDialog::Preview()
{
    QStringList lines;
    try {
        if (PathField->text().isEmpty())
            throw EException(QCoreApplication::translate("chicago", "a model file is needed").toStdString());
        if (!model_)
            model_.emplace(ReadSwmmModel(PathField->text().toStdString()));
        const TModelResult result = Plan(*model_);
        for (TMessage change : result.changes) {
            change.where.clear();  // the model is the one above
            lines << WindowText(change);
        }
        lines << QString();
        for (const std::string& line : model_->Diff(result))
            lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    } catch (const EException& e) {
        lines << WindowText(e.text());
    }
    ChangesView->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TModelDialog::ShownPath() const
{
    return QDir::toNativeSeparators(QFileInfo(PathField->text()).absoluteFilePath());
}

void TModelDialog::accept()
{
    bool done = false;
    RunUserCommand([&] {
        if (PathField->text().isEmpty())
            throw FieldProblem("模型文件", QCoreApplication::translate("chicago", "a model file is needed"));
        const std::string path = PathField->text().toStdString();
        // Read again: the model may have changed since it was shown.
        model_.emplace(ReadSwmmModel(path));
        const TModelResult result = Plan(*model_);
        TFileSet files;
        TOutputFile& file = files.Create(path, path);
        TOutputFile* backup = BackupBox->isChecked() ? &files.Create(path + ".bak", path + ".bak") : nullptr;
        AsNamedExport(path, [&] {
            WriteSwmmModel(file, *model_, result);
            if (backup)
                backup->Write(model_->Text());
            files.Prepare();
            files.Commit();
        });
        done = true;
    });
    if (done)
        QDialog::accept();
}

void TResultForm::AskAndWriteModel()
{
    if (!storm_)
        return;
    TModelDialog dialog(*storm_, asked_, RegionalDecimalSeparator(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SuccessLine->Show(QCoreApplication::translate("chicago", "Written into the model: %1").arg(dialog.ShownPath()));
}

}  // namespace chicago
