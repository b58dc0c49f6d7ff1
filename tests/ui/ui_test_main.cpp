// GoogleTest main for the window tests: one QApplication on the offscreen
// platform, so that no display is needed. A test that needs other screens
// runs this program again with CHICAGO_TEST_PLATFORM naming the platform
// (the offscreen one with a screen configuration, say).

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/application.h"

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("CHICAGO_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    QApplication app(argc, argv);
    chicago::SetUpApplication(app);
    // No test reads or writes the user's own settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
