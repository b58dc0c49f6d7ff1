// The dialog of 导出设计雨型表…: the file, and the return periods of the
// table as the formula reports print it.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "storm/parameters.h"

class QLineEdit;

namespace chicago {

class TDesignTableDialog : public QDialog {
    Q_OBJECT
public:
    // `pText` is the storm's P, the table's period unless others are given;
    // `decimalSeparator` the regional one the periods are typed with.
    TDesignTableDialog(const std::string& pText, std::string decimalSeparator, QWidget* parent = nullptr);

    std::string Path() const;
    // The periods as typed, each a number.
    const std::vector<TTypedNumber>& Periods() const { return periods_; }

    // Keeps the folder and the file's name for the next table, in this run
    // and after a restart; called once the table is saved.
    void Remember() const;

    static QString Title() { return QStringLiteral("导出设计雨型表"); }

    QLineEdit* PathField = nullptr;
    QLineEdit* PeriodsField = nullptr;

public slots:
    // Takes the file and the periods when they are valid; otherwise the
    // error box names the field at fault and the dialog stays open.
    void accept() override;

private:
    void Browse();
    // The periods' text with the full-width separators made plain.
    QString PeriodsText() const;

    std::string separator_;
    std::vector<TTypedNumber> periods_;
};

}  // namespace chicago
