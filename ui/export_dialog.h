// The small dialog of the result window's exports and saved pictures: the
// file, and the settings the command line takes as options, read by the
// same rules (the block step, the scale, the start, the SWMM series name
// and layout; a picture's size).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QSize>

#include "chart/chart_pictures.h"
#include "generate/storm_run.h"
#include "report_model/report_info.h"
#include "storm/parameters.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace chicago {

enum class TWindowExport { Picture, Csv, Swmm, IdfTable, Report };

class TExportDialog : public QDialog {
    Q_OBJECT
public:
    // `duration` is the storm's T, for the checks that need it (its text as
    // typed for their messages); `decimalSeparator` the regional one the
    // numbers are typed with.
    TExportDialog(TWindowExport kind, TTypedNumber duration, std::string decimalSeparator,
                  QWidget* parent = nullptr);

    // What was accepted.
    std::string Path() const;
    TStormExport Export() const { return export_; }
    // The design report's: list every block of a long storm.
    bool AllBlocks() const;
    // The design report's sign-off and basis of r, as typed; they are
    // remembered for the next report (OpenWindowSettings) once accepted.
    TReportInfo ReportInfo() const;
    QSize PictureSize() const;
    TPictureFormat PictureFormat() const { return pictureFormat_; }

    // The dialog's title for each kind, which also names its menu entry.
    static QString Title(TWindowExport kind);

    // What OK does once the fields are valid: writes the file. When it
    // fails, the error box says why and the dialog stays open with all that
    // was typed; when it succeeds, the fields are remembered (the folder of
    // the file, its name, each setting) and the next dialog of the kind, in
    // this run or the next, opens with them. Without one, OK only checks.
    void SetSave(std::function<void()> save) { save_ = std::move(save); }
    // The file as the user reads it in the success line: whole, with the
    // system's separators.
    QString ShownPath() const;
    // The settings group of each kind's remembered fields.
    static QString SettingsGroup(TWindowExport kind);

    QLineEdit* PathField = nullptr;
    QLineEdit* StepField = nullptr;   // empty: one row a minute
    QComboBox* PatternBox = nullptr;  // the blocks' pattern, beside the step
    QLineEdit* TemplateField = nullptr;  // the same-frequency pattern's template CSV
    QPushButton* TemplateButton = nullptr;
    QLineEdit* ScaleField = nullptr;  // empty: 1
    QLineEdit* StartField = nullptr;  // empty: an undated storm
    QLineEdit* NameField = nullptr;
    QCheckBox* InlineBox = nullptr;
    QCheckBox* AllBlocksBox = nullptr;  // the report's
    // The report's sign-off (--report-info's keys) and the basis of r.
    QLineEdit* ProjectField = nullptr;
    QLineEdit* OrganisationField = nullptr;
    QLineEdit* PreparedByField = nullptr;
    QLineEdit* CheckedByField = nullptr;
    QLineEdit* ApprovedByField = nullptr;
    QLineEdit* NumberField = nullptr;
    QLineEdit* DateField = nullptr;  // empty: the day the report is made
    QLineEdit* RBasisField = nullptr;
    QSpinBox* WidthBox = nullptr;
    QSpinBox* HeightBox = nullptr;

public slots:
    // Takes the settings when they are valid; otherwise the error box says
    // what is wrong and the dialog stays open.
    void accept() override;

private:
    // The picture's size; the storm's step, pattern, scale, start and the
    // rows of its kind.
    void AddPictureRows(QFormLayout& form);
    void AddExportRows(QFormLayout& form);
    void Browse();
    void BrowseTemplate();
    // The template's field is for the same-frequency pattern only.
    void PatternChosen();
    void AddReportFields(QFormLayout& form);
    // A report's field, the --report-info key it is kept under and what
    // of the report it fills.
    struct TReportField {
        const char* key;
        QLineEdit* edit;
        std::string TReportInfo::*member;
    };
    // The report's fields; none for the other kinds.
    std::vector<TReportField> ReportFields() const;
    // The settings as typed; raises EException naming the field at fault.
    void ReadFields();
    // The fields of the last dialog of the kind that saved, if any.
    void Restore();
    void Remember() const;
    void RememberSignOff() const;

    TWindowExport kind_;
    TTypedNumber duration_;
    std::string separator_;
    TStormExport export_;
    TPictureFormat pictureFormat_ = TPictureFormat::Png;
    std::function<void()> save_;
};

}  // namespace chicago
