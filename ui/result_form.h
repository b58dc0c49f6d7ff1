// The result window: the chart of the storm, its two-column table of
// minute and intensity, and the summary line below them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QMenu>
#include <QPoint>
#include <QPointer>

#include "chart/chart_pictures.h"
#include "generate/storm_run.h"
#include "generate/storm_run.h"
#include "generate/result_view.h"
#include "ui/export_dialog.h"
#include "ui/form_canvas.h"

class QAction;
class QLabel;
class QLineSeries;

namespace chicago {

class TChartView;
class TStringGrid;
class TSuccessLine;

class TResultForm : public QMainWindow, public TResultView {
    Q_OBJECT
public:
    explicit TResultForm(QWidget* parent = nullptr);

    // TResultView
    void SetGridRowCount(std::int32_t count) override;
    void SetGridCell(std::int32_t column, std::int32_t row, std::string_view text) override;
    void AddChartPoint(double x, double y) override;
    void SetSummaryText(std::string_view text) override;
    void ShowResultForm() override;
    void ClearChart() override;

    // Labels the grid's header row; run once when the window is built.
    void FormCreate();
    // Closing this window ends the application.
    void FormClose();

    // The storm the window shows, as its run computed it, and what it was
    // computed from (the seven texts as typed, the formula file), for the
    // exports and the report; none before a run has completed.
    void KeepStorm(TWindowStorm made)
    {
        storm_ = std::move(made.storm);
        texts_ = made.asked.Texts();
        request_ = std::move(made.request);
        asked_ = std::move(made.asked);
    }
    void DropStorm() { storm_.reset(); }
    const TGeneratedStorm* Storm() const { return storm_ ? &*storm_ : nullptr; }

    // --- giving the data out ---------------------------------------------
    // The context menu of the table and the chart at `globalPos`; its
    // entries are the actions below, in FillContextMenu's order.
    void OpenContextMenu(QPoint globalPos);
    void FillContextMenu(QMenu& menu);
    QMenu* OpenMenu() const { return menu_; }

    // The table's selection on the clipboard as tab-separated text.
    void CopySelection();
    // The summary line on the clipboard.
    void CopySummary();
    // The chart as a picture on the clipboard, as a saved PNG draws it.
    void CopyChartPicture();
    // Asks for the file and its settings, then saves or exports; a failure
    // shows the error box naming the file (or its missing folder), leaves no
    // file behind and keeps the dialog open with what was typed; success
    // shows the success line naming the file.
    void AskAndSave(TWindowExport kind);
    // The same without asking.
    void SaveChartPicture(const std::string& path, TPictureFormat format, QSize size);
    void SaveStormExport(const std::string& path, const TStormExport& request);
    // The design report of the storm, the same bytes as the command line's
    // --report with the same settings (creation date aside).
    // info: the sign-off and the basis of r. The report's warnings are the
    // command line's for the storm (the A of mm/min size, negative rain).
    void SaveReport(const std::string& path, const TExportSettings& settings, bool allBlocks,
                    const TReportInfo& info = {});
    // The design table as the formula reports print it, for every period
    // asked (ui/design_table_export.cpp): the command line's --table bytes.
    void AskAndSaveDesignTable();
    // 写入SWMM模型…: the storm into a SWMM model (ui/model_dialog.cpp).
    void AskAndWriteModel();
    void SaveDesignTable(const std::string& path, const std::vector<TTypedNumber>& periods);

    QAction* CopyAction = nullptr;         // 复制, Ctrl+C and Ctrl+Insert
    QAction* SelectAllAction = nullptr;    // 全选, Ctrl+A
    QAction* CopySummaryAction = nullptr;  // 复制雨量摘要
    QAction* CopyChartAction = nullptr;    // 复制图表为图片
    QAction* SaveChartAction = nullptr;    // 保存图表为图片…, Ctrl+S
    QAction* ExportCsvAction = nullptr;    // 导出 CSV…
    QAction* ExportSwmmAction = nullptr;   // 导出 SWMM…
    QAction* ExportIdfAction = nullptr;    // 导出 IDF 校核表…
    QAction* ReportAction = nullptr;       // 报告…, Ctrl+P
    QAction* DesignTableAction = nullptr;  // 导出设计雨型表…
    QAction* OpenFolderAction = nullptr;   // 打开所在文件夹: the folder of raindata.txt
    QAction* NewStormAction = nullptr;     // 新建雨型…, Ctrl+N: a new instance, the seven texts filled in
    QAction* HelpAction = nullptr;         // 帮助, F1
    QAction* ModelAction = nullptr;        // 写入SWMM模型…

    QLabel* AllValue = nullptr;
    TSuccessLine* SuccessLine = nullptr;  // over the bottom edge, for a few seconds
    TStringGrid* StringGrid1 = nullptr;
    TChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;

    static constexpr const char* kCaption = "雨型数据";

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void MakeActions();

    std::optional<TGeneratedStorm> storm_;
    TStormTexts texts_;
    TStormRequest request_;  // the fields as read for storm_
    TRequestedStorm asked_;  // storm_ as asked for
    // The open context menu; null once it is closed (it deletes itself).
    QPointer<QMenu> menu_;
    TFormPlacement placement_;
};

}  // namespace chicago
