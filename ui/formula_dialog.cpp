#include "ui/formula_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "storm/parameters.h"
#include "ui/dialogs.h"
#include "ui/translations.h"

namespace chicago {

namespace {

constexpr const char* kPCaption = "重现期 P(年)";

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString NumberText(double v) { return QString::number(v, 'g', 15); }

// What a form covers, as the dialog shows it.
QString Covers(const TFormulaFile& file, TFormulaForm form)
{
    switch (form) {
    case TFormulaForm::Overall:
        return QStringLiteral("任意 P");
    case TFormulaForm::Single: {
        QStringList periods;
        for (const TSingleFormula& row : file.single)
            periods << NumberText(row.P);
        return QStringLiteral("P = ") + periods.join(QStringLiteral("、")) + QStringLiteral(" 年");
    }
    case TFormulaForm::Banded: {
        QStringList bands;
        for (std::size_t k = 0; k < file.banded.size(); ++k) {
            const TBandFormula& band = file.banded[k];
            const TBandEdges edges = BandEdges(file.banded, k);
            bands << NumberText(band.P_min) + (edges.lowerHeld ? QStringLiteral(" ≤ P ") : QStringLiteral(" < P ")) +
                         (edges.upperHeld ? QStringLiteral("≤ ") : QStringLiteral("< ")) + NumberText(band.P_max) +
                         QStringLiteral(" (") + (band.log == TBandLog::Ln ? QStringLiteral("ln") : QStringLiteral("lg")) +
                         QStringLiteral(")");
        }
        return bands.join(QStringLiteral("，"));
    }
    }
    return {};
}

TFormulaUnit UnitOf(const TFormulaFile& file, TFormulaForm form)
{
    if (form == TFormulaForm::Overall)
        return file.overall->unit;
    if (form == TFormulaForm::Single)
        return file.single.front().unit;
    return file.banded.front().unit;
}

}  // namespace

QString TFormulaDialog::FormLine(const TFormulaFile& file, TFormulaForm form)
{
    return Utf8(FormChineseName(form)) + QStringLiteral("（") + Utf8(UnitName(UnitOf(file, form))) +
           QStringLiteral("）：") + Covers(file, form);
}

TFormulaDialog::TFormulaDialog(TFormulaFile file, const std::string& pText, std::string decimalSeparator,
                               QWidget* parent)
    : QDialog(parent), file_(std::move(file)), separator_(std::move(decimalSeparator))
{
    setObjectName(QStringLiteral("FormulaDialog"));
    setWindowTitle(QStringLiteral("打开公式文件"));
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    const TFormulaFileSource& s = file_.source;
    QStringList source;
    source << QStringLiteral("城市：") + Utf8(s.city) + (s.zone.empty() ? QString() : QStringLiteral(" ") + Utf8(s.zone));
    source << QStringLiteral("发布机构：") + Utf8(s.authority);
    source << QStringLiteral("文件：") + Utf8(s.document);
    source << QStringLiteral("年份：") + QString::number(s.year);
    if (!s.address.empty())
        source << QStringLiteral("出处：") + Utf8(s.address);
    SourceText = new QLabel(source.join('\n'));
    SourceText->setObjectName(QStringLiteral("SourceText"));
    SourceText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("来源"), SourceText);
    auto* path = new QLabel(QDir::toNativeSeparators(QString::fromStdString(file_.path)));
    path->setObjectName(QStringLiteral("PathText"));
    form->addRow(QStringLiteral("公式文件"), path);

    FormBox = new QComboBox;
    FormBox->setObjectName(QStringLiteral("FormBox"));
    for (const TFormulaForm f : file_.Forms())
        FormBox->addItem(FormLine(file_, f), static_cast<int>(f));
    form->addRow(QStringLiteral("公式形式"), FormBox);

    PField = new QLineEdit(QString::fromStdString(pText));
    PField->setObjectName(QStringLiteral("PField"));
    form->addRow(QString::fromUtf8(kPCaption), PField);

    auto* note = new QLabel(QStringLiteral("确定后，A、b、c、n 与 P 填入参数窗口，可再修改。"));
    note->setWordWrap(true);
    form->addRow(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormulaDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormulaDialog::reject);
    form->addRow(buttons);
}

TFormulaForm TFormulaDialog::Form() const { return static_cast<TFormulaForm>(FormBox->currentData().toInt()); }

std::string TFormulaDialog::PText() const { return PField->text().toStdString(); }

void TFormulaDialog::accept()
{
    bool valid = false;
    RunUserCommand([&] {
        double P = 0;
        try {
            P = ReadTypedNumber(PText(), separator_).Value();
        } catch (const EException& e) {
            throw EException(std::string(kPCaption) + ": " + FieldText(e.text()).toStdString());
        }
        resolved_ = ResolveFormula(file_, Form(), P);
        valid = true;
    });
    if (valid)
        QDialog::accept();
}

}  // namespace chicago
