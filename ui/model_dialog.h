// The result window's 写入SWMM模型… dialog: the model and its rain gage (a
// list of the model's own gages, or a new name), the series' name, the
// storm's step and the simulation's dates; the lines that will change,
// shown before anything is written; OK writes them, the model replaced
// whole (its old bytes kept beside it when asked), as --into-inp does.
#pragma once

#include <optional>
#include <string>

#include <QDialog>

#include "export/swmm_model.h"
#include "generate/storm_run.h"

class QCheckBox;
class QComboBox;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace chicago {

class TModelDialog : public QDialog {
    Q_OBJECT
public:
    // storm: the result window's; asked: what it was computed from (its P
    // and T name the series by default).
    TModelDialog(const TGeneratedStorm& storm, const TRequestedStorm& asked, std::string decimalSeparator,
                 QWidget* parent = nullptr);

    // Reads the model named in the path field and lists its gages.
    void ReadModel();
    // Shows the lines the fields would change, or why they cannot.
    void Preview();
    // The model as the user reads it in the success line.
    QString ShownPath() const;
    // Writes the model; a failure shows the error box and keeps the dialog open.
    void accept() override;

    QLineEdit* PathField = nullptr;
    QPushButton* BrowseButton = nullptr;
    QComboBox* GageBox = nullptr;  // editable: a name the model lacks adds a gage
    QLineEdit* NameField = nullptr;
    QLineEdit* StepField = nullptr;  // empty: a value a minute
    QCheckBox* DatesBox = nullptr;   // --set-dates
    QLineEdit* TailField = nullptr;  // hours after the storm
    QCheckBox* ForceBox = nullptr;   // --force-series
    QCheckBox* BackupBox = nullptr;  // --backup
    QPlainTextEdit* ChangesView = nullptr;

private:
    void Lay(QLayout* pathRow, QLayout* datesRow);
    void Connect();
    // The edit the fields ask for, of the model read; raises what is wrong.
    TModelResult Plan(const TSwmmModel& model) const;

    const TGeneratedStorm& storm_;
    const TRequestedStorm& asked_;
    std::string separator_;
    std::optional<TSwmmModel> model_;
};

}  // namespace chicago
