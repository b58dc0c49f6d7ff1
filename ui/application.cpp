#include "ui/application.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>

#include "ui/main_form.h"
#include "ui/result_form.h"

// The icon lives in this library's resources, which a static library has to
// register itself.
static void InitUiResources() { Q_INIT_RESOURCE(ui); }

namespace chicago {

TMainForm* MainForm = nullptr;
TResultForm* ResultForm = nullptr;

namespace {

// Fusion with the metrics the layouts were drawn for: 16-pixel scroll bars,
// hints that show after the pointer rests 500 ms, and plain text buttons in
// the error box (some desktop themes would put an icon beside "OK").
class TFormStyle : public QProxyStyle {
public:
    TFormStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return 16;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

void SetUpApplication(QApplication& app)
{
    InitUiResources();
    QApplication::setApplicationName(QStringLiteral("chicago-storm"));
    QGuiApplication::setDesktopFileName(QStringLiteral("chicago-storm"));
    QApplication::setStyle(new TFormStyle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/chicago-storm.png")));
    app.setQuitOnLastWindowClosed(false);
}

TApplicationForms::TApplicationForms()
{
    MainForm = new TMainForm;
    ResultForm = new TResultForm;
}

TApplicationForms::~TApplicationForms()
{
    delete ResultForm;
    ResultForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
}

int RunForms(QApplication& app)
{
    MainForm->show();
    app.exec();
    return 0;
}

int RunApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    TApplicationForms forms;
    return RunForms(app);
}

}  // namespace chicago
