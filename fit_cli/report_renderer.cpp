// The report page through Qt, on the offscreen platform: no display needed.
#include "fit_cli/report_renderer.h"

#include <cstdio>
#include <stdexcept>

#include <QGuiApplication>

#include "report/fit_report.h"
#include "report/report_document.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace chicago::fit {

namespace {

void EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // The offscreen platform reads its faces from one folder: Windows' own.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        wchar_t folder[MAX_PATH];
        const UINT n = ::GetWindowsDirectoryW(folder, MAX_PATH);
        if (n > 0 && n < MAX_PATH)
            qputenv("QT_QPA_FONTDIR",
                    (QString::fromWCharArray(folder, static_cast<int>(n)) + QStringLiteral("\\Fonts")).toLocal8Bit());
    }
#endif
    static int argc = 1;
    static char name[] = "chicago-storm-fit";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

std::string Render(const TFitReportInput& input)
{
    EnsureApplication();
    TFitReport report;
    report.table = input.table;
    report.forms = input.forms;
    report.precision = input.precision;
    std::string source = input.source.city;
    for (const std::string* part : {&input.source.zone, &input.source.authority})
        if (!part->empty())
            source += (source.empty() ? "" : " ") + *part;
    report.source = source;
    report.tableName = input.tableName;
    report.unit = input.unit;
    report.version = CHICAGO_VERSION;
    report.signOff = input.signOff;
    return FitReportPdf(report, ReportCreationTime());
}

}  // namespace

TReportRenderer ReportRenderer() { return &Render; }

}  // namespace chicago::fit
