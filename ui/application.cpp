#include "ui/application.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <QApplication>
#include <QHashSeed>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>

#include "chart/fonts.h"
#include "platform/display_check.h"
#include "ui/desktop.h"
#include "platform/last_resort.h"
#include "ui/guarded_application.h"
#include "ui/main_form.h"
#include "ui/parameter_menu.h"
#include "ui/system_faces.h"
#include "ui/translations.h"
#include "ui/window_language.h"
#include "ui/result_form.h"
#include "ui/window_arguments.h"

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

// The chosen face for the application and for each kind of widget the
// platform gives a font of its own (Qt's names for the system's menu,
// message, status bar, ... fonts), each at the size the system gave it.
void UseOwnFontEverywhere()
{
    static const char* const kClasses[] = {
        "QMenu",        "QMenuBar",        "QMenuItem",         "QMessageBox",     "QLabel",
        "QTipLabel",    "QStatusBar",      "QMdiSubWindowTitleBar", "QDockWidgetTitle", "QPushButton",
        "QCheckBox",    "QRadioButton",    "QToolButton",       "QAbstractItemView", "QListView",
        "QHeaderView",  "QListBox",        "QComboMenuItem",    "QComboLineEdit",  "QSmallFont",
        "QMiniFont"};
    const QString family = SansFont(12).family();
    QFont font = QApplication::font();
    font.setFamily(family);
    QApplication::setFont(font);
    for (const char* name : kClasses) {
        QFont classFont = QApplication::font(name);
        if (classFont.family() == family)
            continue;
        classFont.setFamily(family);
        QApplication::setFont(classFont, name);
    }
}

// Windows gives the application its fonts again when the system's change
// (as when a face is added); the program's face is put back each time.
class TOwnFontKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationFontChange && !applying_) {
            applying_ = true;
            UseOwnFontEverywhere();
            applying_ = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool applying_ = false;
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
    StartWindowLanguage(app, RememberedWindowLanguage());
    // Without the preferred faces, the face chosen in their place (the
    // program's own where the system has no Chinese face) for every text,
    // Qt's menus and dialogs included: the system's would lack Chinese.
#ifdef _WIN32
    const bool lacking = !SystemHasPreferredFace();
#else
    const bool lacking = UsingOwnFont();
#endif
    if (lacking) {
        UseOwnFontEverywhere();
        app.installEventFilter(new TOwnFontKeeper(&app));
    }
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

std::string NoDisplayProblem()
{
#ifdef _WIN32
    return {};
#else
    const auto given = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    // A platform named outright (offscreen, vnc, ...) needs no display;
    // -platform on the command line is Qt's other way to name one.
    const char* platform = given("QT_QPA_PLATFORM");
    const bool x11 = platform == nullptr || std::strncmp(platform, "xcb", 3) == 0;
    const bool wayland = platform == nullptr || std::strncmp(platform, "wayland", 7) == 0;
    if (!x11 && !wayland)
        return {};
    // A display named but not there would make Qt abort: look first.
    const char* x = given("DISPLAY");
    const char* w = given("WAYLAND_DISPLAY");
    if ((x11 && x != nullptr && CanOpenXDisplay(x)) || (wayland && w != nullptr && CanOpenWaylandDisplay(w)))
        return {};
    // Said before Qt starts: in the user's language, from the shared catalog.
    const TMessage problem{"no display found: DISPLAY (or WAYLAND_DISPLAY) must name one; "
                           "chicago-storm-cli computes the same storm without one",
                           {},
                           "chicago-storm: "};
    return UserPrefersChinese() ? Translate(ChineseCatalog(), problem) : problem.English();
#endif
}

namespace {

// Qt's own option naming the platform, which then decides for itself.
bool NamesPlatform(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

}  // namespace

void OpenFormulaFileOfArguments(const QStringList& arguments)
{
    if (const QString file = FormulaFileArgument(arguments); !file.isEmpty())
        ParameterMenuOf(*MainForm)->OpenFormulaFile(file.toStdString());
}

int RunApplication(int argc, char** argv)
{
    FaultPoint("window-start");
    if (const std::optional<std::string> answer = InformationAnswer(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    if (!NamesPlatform(argc, argv)) {
        if (const std::string problem = NoDisplayProblem(); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
#ifdef _WIN32
        // Without the faces the layouts were drawn for, the program's own,
        // smoothed by Qt's FreeType engine at every size (system_faces.h).
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !SystemHasPreferredFace())
            qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
    }
    // The same report or picture, the same bytes: Qt orders a PDF's faces by
    // a hash table, whose seed is otherwise random in each process.
    QHashSeed::setDeterministicGlobalSeed();
    TGuardedApplication app(argc, argv);
    SetUpApplication(app);
    TApplicationForms forms;
    FillFieldsFromArguments(*MainForm, QCoreApplication::arguments());  // as 新建雨型… starts it
    // A formula file given (as "Open with" gives it) is opened once the
    // window shows, as 打开公式文件… opens it.
    QTimer::singleShot(0, MainForm, [] { OpenFormulaFileOfArguments(QCoreApplication::arguments()); });
    return RunForms(app);
}

}  // namespace chicago
