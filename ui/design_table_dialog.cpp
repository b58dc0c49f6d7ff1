#include "ui/design_table_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/errors.h"
#include "ui/dialogs.h"
#include "ui/file_dialogs.h"
#include "ui/translations.h"
#include "ui/window_settings.h"

namespace chicago {

namespace {

constexpr const char* kFileCaption = "文件";
constexpr const char* kPeriodsCaption = "重现期(年)";
constexpr const char* kDefaultName = "design-table.csv";
constexpr const char* kFileKey = "design-table/file";

EException FieldProblem(const char* caption, const QString& problem)
{
    return EException(std::string(caption) + ": " + problem.toStdString());
}

// The file of the last table saved, in the folder of the last export of
// any kind, when that folder is still there.
QString RememberedPath()
{
    const std::unique_ptr<QSettings> settings = OpenWindowSettings();
    const QString folder = settings->value(QString::fromUtf8(kExportFolderKey)).toString();
    const QString name = settings->value(QString::fromUtf8(kFileKey), QString::fromUtf8(kDefaultName)).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return name;
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

}  // namespace

TDesignTableDialog::TDesignTableDialog(const std::string& pText, std::string decimalSeparator, QWidget* parent)
    : QDialog(parent), separator_(std::move(decimalSeparator))
{
    setObjectName(QStringLiteral("DesignTableDialog"));
    setWindowTitle(Title());
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    PathField = new QLineEdit(RememberedPath());
    PathField->setObjectName(QStringLiteral("PathField"));
    PathField->setMinimumWidth(260);
    auto* browse = new QPushButton(QStringLiteral("浏览…"));
    browse->setObjectName(QStringLiteral("BrowseButton"));
    connect(browse, &QPushButton::clicked, this, &TDesignTableDialog::Browse);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(PathField, 1);
    pathRow->addWidget(browse);
    form->addRow(QString::fromUtf8(kFileCaption), pathRow);

    PeriodsField = new QLineEdit(QString::fromStdString(pText));
    PeriodsField->setObjectName(QStringLiteral("PeriodsField"));
    PeriodsField->setPlaceholderText(separator_.find(',') == std::string::npos ? QStringLiteral("如 1,2,3,5,10")
                                                                               : QStringLiteral("如 1;2;3;5;10"));
    form->addRow(QString::fromUtf8(kPeriodsCaption), PeriodsField);

    auto* note = new QLabel(QStringLiteral("按暴雨强度公式报告的雨型表：逐分钟 1…T，雨峰在 r·T，"
                                           "单位 mm/min，保留 3 位小数，末行为各列合计。"));
    note->setWordWrap(true);
    form->addRow(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TDesignTableDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TDesignTableDialog::reject);
    form->addRow(buttons);
}

std::string TDesignTableDialog::Path() const { return PathField->text().trimmed().toStdString(); }

QString TDesignTableDialog::PeriodsText() const
{
    QString text = PeriodsField->text();
    text.replace(QChar(0xFF0C), QLatin1Char(','));  // ，
    text.replace(QChar(0xFF1B), QLatin1Char(';'));  // ；
    text.replace(QChar(0x3001), QLatin1Char(separator_.find(',') == std::string::npos ? ',' : ';'));  // 、
    return text;
}

void TDesignTableDialog::Remember() const
{
    const std::unique_ptr<QSettings> settings = OpenWindowSettings();
    const QFileInfo file(PathField->text().trimmed());
    settings->setValue(QString::fromUtf8(kExportFolderKey), file.absolutePath());
    settings->setValue(QString::fromUtf8(kFileKey), file.fileName());
    settings->sync();
}

void TDesignTableDialog::Browse()
{
    const QString chosen = AskFileToSave(this, Title(), PathField->text(), QStringLiteral("CSV 表格 (*.csv)"));
    if (!chosen.isEmpty())
        PathField->setText(chosen);
}

void TDesignTableDialog::accept()
{
    bool valid = false;
    RunUserCommand([&] {
        const QString path = PathField->text().trimmed();
        if (path.isEmpty())
            throw FieldProblem(kFileCaption, QCoreApplication::translate("chicago", "a file name is needed"));
        if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            throw FieldProblem(kFileCaption, QCoreApplication::translate("chicago", "the table's name must end in .csv"));
        // "," between the periods, ";" where "," is the decimal separator;
        // the full-width forms a Chinese input method types are the same.
        const QChar between = separator_.find(',') == std::string::npos ? ',' : ';';
        std::vector<TTypedNumber> periods;
        for (const QString& part : PeriodsText().split(between)) {
            TTypedNumber period = ReadTypedNumber(part.trimmed().toStdString(), separator_);
            try {
                period.Value();
            } catch (const EException& e) {
                throw FieldProblem(kPeriodsCaption, FieldText(e.text()));
            }
            periods.push_back(std::move(period));
        }
        periods_ = std::move(periods);
        valid = true;
    });
    if (valid)
        QDialog::accept();
}

}  // namespace chicago
