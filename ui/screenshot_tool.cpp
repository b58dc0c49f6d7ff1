// Takes the pictures of the two windows shown in the README: types the
// second worked storm into the parameter window, saves it, presses the
// button and saves the result window.
//
//   chicago-storm-screenshots OUTDIR
//
// The data file is written into the working directory, as by the program.

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/result_form.h"

namespace {

// The window as the screen shows it, where there is a screen to read, and
// as the window draws itself otherwise.
bool Save(QWidget& window, const QString& path)
{
    window.raise();
    window.activateWindow();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(25);
    }
    QPixmap picture;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The screen around the window, with the frame and title bar that a
        // window manager gives it.
        const QRect frame = window.frameGeometry();
        picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    if (picture.isNull())
        picture = window.grab();
    return picture.save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: chicago-storm-screenshots OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    chicago::SetUpApplication(app);
    chicago::TApplicationForms forms;
    chicago::TMainForm& main = *chicago::MainForm;
    main.show();
    if (!QTest::qWaitForWindowExposed(&main)) {
        std::fprintf(stderr, "the parameter window was not shown\n");
        return 1;
    }

    const std::pair<QLineEdit*, const char*> fields[] = {
        {main.Value_A, "1000"}, {main.Value_b, "10"}, {main.Value_c, "1"}, {main.Value_n, "0.5"},
        {main.Value_P, "10"},   {main.Value_T, "120"}, {main.Value_r, "0.4"},
    };
    for (const auto& [field, text] : fields)
        QTest::keyClicks(field, QString::fromUtf8(text));
    main.Value_P->setFocus(Qt::TabFocusReason);
    if (!Save(main, out.filePath(QStringLiteral("parameter-window.png"))))
        return 1;

    QTest::mouseClick(main.Button1, Qt::LeftButton);
    chicago::TResultForm& result = *chicago::ResultForm;
    if (!result.isVisible()) {
        std::fprintf(stderr, "the result window did not open\n");
        return 1;
    }
    if (!QTest::qWaitForWindowExposed(&result)) {
        std::fprintf(stderr, "the result window was not shown\n");
        return 1;
    }
    if (!Save(result, out.filePath(QStringLiteral("result-window.png"))))
        return 1;
    std::printf("%s\n%s\n", qPrintable(main.windowTitle()), qPrintable(result.windowTitle()));
    return 0;
}
