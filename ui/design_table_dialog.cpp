#include "ui/design_table_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/errors.h"
#include "ui/dialogs.h"

namespace chicago {

namespace {

constexpr const char* kPeriodsCaption = "重现期(年)";

}  // namespace

TDesignTableDialog::TDesignTableDialog(const std::string& pText, std::string decimalSeparator, QWidget* parent)
    : QDialog(parent), separator_(std::move(decimalSeparator))
{
    setObjectName(QStringLiteral("DesignTableDialog"));
    setWindowTitle(Title());
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    PathField = new QLineEdit(QStringLiteral("design-table.csv"));
    PathField->setObjectName(QStringLiteral("PathField"));
    PathField->setMinimumWidth(260);
    auto* browse = new QPushButton(QStringLiteral("浏览…"));
    browse->setObjectName(QStringLiteral("BrowseButton"));
    connect(browse, &QPushButton::clicked, this, &TDesignTableDialog::Browse);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(PathField, 1);
    pathRow->addWidget(browse);
    form->addRow(QStringLiteral("文件"), pathRow);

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

std::string TDesignTableDialog::Path() const { return PathField->text().toStdString(); }

void TDesignTableDialog::Browse()
{
    const QString chosen =
        QFileDialog::getSaveFileName(this, Title(), PathField->text(), QStringLiteral("CSV 表格 (*.csv)"));
    if (!chosen.isEmpty())
        PathField->setText(chosen);
}

void TDesignTableDialog::accept()
{
    bool valid = false;
    RunUserCommand([&] {
        if (PathField->text().isEmpty())
            throw EException("文件: a file name is needed");
        // "," between the periods, ";" where "," is the decimal separator.
        const QChar between = separator_.find(',') == std::string::npos ? ',' : ';';
        std::vector<TTypedNumber> periods;
        for (const QString& part : PeriodsField->text().split(between)) {
            TTypedNumber period = ReadTypedNumber(part.trimmed().toStdString(), separator_);
            try {
                period.Value();
            } catch (const EException& e) {
                throw EException(std::string(kPeriodsCaption) + ": " + e.message());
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
