#include "ui/result_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>

#include "report/design_report.h"
#include "report/report_document.h"
#include "report_model/design_report_model.h"
#include "report_model/report_rows.h"
#include "report_model/storm_warnings.h"
#include "platform/output_file.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "platform/regional.h"

#include "chart/storm_chart.h"
#include "ui/application.h"
#include "ui/chart_view.h"
#include "chart/fonts.h"
#include "ui/form_canvas.h"
#include "ui/main_form.h"
#include "ui/parameter_menu.h"
#include "ui/string_grid.h"
#include "ui/success_line.h"
#include "ui/window_language.h"

namespace chicago {

namespace {

// The chart as a picture, its title and axes in the windows' language.
TChartBlocks WindowPicture()
{
    TChartBlocks blocks;
    blocks.language = WindowLanguage();
    return blocks;
}
constexpr QSize kClientSize(662, 455);
constexpr QPoint kPosition(196, 163);
}  // namespace

TResultForm::TResultForm(QWidget* parent)
    : QMainWindow(parent, FormWindowFlags()), placement_(kPosition, kClientSize)
{
    setObjectName(QStringLiteral("ResultForm"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(SansFont(11));
    QWidget* canvas = MakeCanvas(*this);

    AllValue = MakeLabel(*canvas, "AllValue", QRect(40, 424, 481, 25), QStringLiteral("降雨历时"),
                         CjkFont(16, true), kNavy);

    StringGrid1 = new TStringGrid(canvas);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(432, 16, 185, 393);
    StringGrid1->setFont(TStringGrid::FitMinuteColumn(SansFont(11)));

    Chart1 = new TChartView(canvas);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(40, 16, 377, 393);
    Series1 = Chart1->Chart()->Series();
    Series1->setObjectName(QStringLiteral("Series1"));

    setTabOrder(StringGrid1, Chart1);
    SuccessLine = new TSuccessLine(this);
    MakeActions();
    connect(StringGrid1, &TStringGrid::MenuRequested, this, &TResultForm::OpenContextMenu);
    connect(Chart1, &TChartView::MenuRequested, this, &TResultForm::OpenContextMenu);
    // The hint shows the minute and the intensity as the table shows them.
    Chart1->SetHoverText([this](std::size_t index) {
        const auto row = static_cast<std::int32_t>(index + 1);
        const TGridModel& grid = StringGrid1->Model();
        return QStringLiteral("%1 min\n%2 mm/min")
            .arg(QString::fromStdString(grid.Cell(0, row)).trimmed(), QString::fromStdString(grid.Cell(1, row)));
    });
    FitCanvas(*canvas);
    resize(kClientSize);
    move(kPosition);
    StringGrid1->setFocus(Qt::OtherFocusReason);
    FormCreate();
}

void TResultForm::FormCreate()
{
    TGridModel& grid = StringGrid1->Model();
    grid.SetCell(0, 0, "时间(min)");
    grid.SetCell(1, 0, "降雨强度(mm/min)");
    grid.Publish();
}

void TResultForm::SetGridRowCount(std::int32_t count) { StringGrid1->Model().SetRowCount(count); }

void TResultForm::SetGridCell(std::int32_t column, std::int32_t row, std::string_view text)
{
    StringGrid1->Model().SetCell(column, row, text);
}

void TResultForm::AddChartPoint(double x, double y)
{
    TStormChart& chart = *Chart1->Chart();
    // A run adds one point for each grid row below the header, the count
    // set before its first point: room for them all at once.
    if (chart.Points().empty())
        chart.ReservePoints(static_cast<std::size_t>(StringGrid1->Model().RowCount() - 1));
    chart.AddPoint(x, y);
}

void TResultForm::SetSummaryText(std::string_view text)
{
    AllValue->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    FitLabelToText(*AllValue);
    FitCanvas(*AllValue->parentWidget());
}

void TResultForm::ShowResultForm()
{
    StringGrid1->Model().Publish();
    Chart1->Chart()->Refresh();
    show();
    raise();
    activateWindow();
}

void TResultForm::ClearChart()
{
    Chart1->Chart()->ClearPoints();
    Chart1->Chart()->Refresh();
}

// --- giving the data out ----------------------------------------------------

void TResultForm::MakeActions()
{
    const auto make = [this](const char* text, auto handler) {
        auto* action = new QAction(QString::fromUtf8(text), this);
        // The shortcuts work wherever the focus is in the window.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
        return action;
    };
    CopyAction = make("复制(&C)", [this] { CopySelection(); });
    CopyAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    SelectAllAction = make("全选(&A)", [this] { StringGrid1->SelectAll(); });
    SelectAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    CopySummaryAction = make("复制雨量摘要(&M)", [this] { CopySummary(); });
    CopyChartAction = make("复制图表为图片(&I)", [this] { CopyChartPicture(); });
    SaveChartAction = make("保存图表为图片(&S)…", [this] { AskAndSave(TWindowExport::Picture); });
    SaveChartAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ExportCsvAction = make("导出 CSV(&V)…", [this] { AskAndSave(TWindowExport::Csv); });
    ExportSwmmAction = make("导出 SWMM(&W)…", [this] { AskAndSave(TWindowExport::Swmm); });
    ExportIdfAction = make("导出 IDF 校核表(&D)…", [this] { AskAndSave(TWindowExport::IdfTable); });
    DesignTableAction = make("导出设计雨型表(&T)…", [this] { AskAndSaveDesignTable(); });
    ModelAction = make("写入SWMM模型(&G)…", [this] { AskAndWriteModel(); });
    ReportAction = make("报告(&R)…", [this] { AskAndSave(TWindowExport::Report); });
    ReportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    OpenFolderAction = make("打开所在文件夹(&O)", [this] {
        RunUserCommand([] { OpenContainingFolder(QDir::current().filePath(QString::fromUtf8(kDataFileName))); });
    });
    // The next storm in a new instance: this one keeps its one storm.
    NewStormAction = make("新建雨型(&N)…", [this] { RunUserCommand([this] { StartNewStorm(texts_); }); });
    NewStormAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    HelpAction = MakeHelpAction(*this);
}

void TResultForm::FillContextMenu(QMenu& menu)
{
    const bool haveStorm = storm_.has_value();
    for (QAction* exportAction :
         {ExportCsvAction, ExportSwmmAction, ExportIdfAction, DesignTableAction, ModelAction, ReportAction,
          NewStormAction})
        exportAction->setEnabled(haveStorm);
    menu.addAction(CopyAction);
    menu.addAction(SelectAllAction);
    menu.addAction(CopySummaryAction);
    menu.addAction(CopyChartAction);
    menu.addSeparator();
    menu.addAction(SaveChartAction);
    menu.addSeparator();
    menu.addAction(ExportCsvAction);
    menu.addAction(ExportSwmmAction);
    menu.addAction(ExportIdfAction);
    menu.addAction(DesignTableAction);
    menu.addAction(ModelAction);
    menu.addSeparator();
    menu.addAction(ReportAction);
    menu.addSeparator();
    menu.addAction(OpenFolderAction);
    menu.addAction(NewStormAction);
    menu.addAction(HelpAction);
    menu.addSeparator();
    AddLanguageMenu(menu);
}

void TResultForm::OpenContextMenu(QPoint globalPos)
{
    // One menu at a time: a window system that turns the Menu key into a
    // menu request as well as a key asks twice.
    if (menu_ != nullptr)
        return;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ResultMenu"));
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    FillContextMenu(*menu_);
    menu_->popup(globalPos);
}

void TResultForm::CopySelection() { QApplication::clipboard()->setText(StringGrid1->SelectionText()); }

void TResultForm::CopySummary() { QApplication::clipboard()->setText(AllValue->text()); }

void TResultForm::CopyChartPicture()
{
    RunUserCommand([this] {
        const QImage image = RenderStormChart(Chart1->Chart()->Points(), QSize(kPictureWidth, kPictureHeight), WindowPicture());
        if (image.isNull())
            throw EOutOfMemory();
        QApplication::clipboard()->setImage(image);
    });
}

void TResultForm::SaveChartPicture(const std::string& path, TPictureFormat format, QSize size)
{
    TOutputFile file;
    AsNamedExport(path, [&] {
        file.Create(path);
        const QByteArray bytes = StormChartFile(format, Chart1->Chart()->Points(), size, WindowPicture());
        if (bytes.isEmpty())
            throw EOutOfMemory();
        file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        file.Commit();
    });
}

void TResultForm::SaveStormExport(const std::string& path, const TStormExport& request)
{
    if (!storm_)
        throw EException(QCoreApplication::translate("chicago", "No storm has been generated yet").toStdString());
    TOutputFile file;
    AsNamedExport(path, [&] {
        file.Create(path);
        WriteStormExport(file, *storm_, request);
        file.Commit();
    });
}

void TResultForm::SaveReport(const std::string& path, const TExportSettings& settings, bool allBlocks,
                             const TReportInfo& info)
{
    if (!storm_)
        throw EException(QCoreApplication::translate("chicago", "No storm has been generated yet").toStdString());
    TOutputFile file;
    AsNamedExport(path, [&] {
        file.Create(path);
        TReportRows rows(settings, CheckedReportStep(settings, storm_->parameters.T, texts_.T, allBlocks));
        rows.Prepare(storm_->parameters, storm_->series);
        rows.Finish(*storm_);
        const std::string separator = RegionalDecimalSeparator();
        // A storm from a formula file's values names that file's source.
        const TDesignReportModel model = BuildDesignReport(
            rows, *storm_,
            {.texts = texts_, .summary = AllValue->text().toStdString(), .decimalSeparator = separator,
             .version = CHICAGO_VERSION, .allBlocks = allBlocks, .info = info, .formula = asked_.formula,
             .mmPerMinuteA = FindMmPerMinuteA(asked_.numbers.A, separator),
             .negativeRain = FindNegativeRain(storm_->series, storm_->parameters)});
        const std::string pdf = DesignReportPdf(model.Report(), ReportCreationTime());
        file.Write(pdf);
        file.Commit();
    });
}

void TResultForm::AskAndSave(TWindowExport kind)
{
    if (kind != TWindowExport::Picture && !storm_)
        return;
    TExportDialog dialog(kind, storm_ ? asked_.numbers.T : GivenNumber(0, "0"), RegionalDecimalSeparator(), this);
    dialog.SetSave([&] {
        if (kind == TWindowExport::Picture)
            SaveChartPicture(dialog.Path(), dialog.PictureFormat(), dialog.PictureSize());
        else if (kind == TWindowExport::Report)
            SaveReport(dialog.Path(), dialog.Export().settings, dialog.AllBlocks(), dialog.ReportInfo());
        else
            SaveStormExport(dialog.Path(), dialog.Export());
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString done = kind == TWindowExport::Picture  ? QCoreApplication::translate("chicago", "Saved: %1")
                         : kind == TWindowExport::Report ? QCoreApplication::translate("chicago", "Report written: %1")
                                                         : QCoreApplication::translate("chicago", "Exported: %1");
    SuccessLine->Show(done.arg(dialog.ShownPath()));
}

void TResultForm::FormClose()
{
    if (MainForm)
        MainForm->close();
}

void TResultForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    placement_.StateChanged(*this, *event);
}

void TResultForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    placement_.Shown(*this);
}

void TResultForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    placement_.Moved(*this);
}

void TResultForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

}  // namespace chicago
