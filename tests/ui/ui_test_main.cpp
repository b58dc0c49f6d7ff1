// GoogleTest main for the window tests: one QApplication on the offscreen
// platform, so that no display is needed. A test that needs other screens
// runs this program again with CHICAGO_TEST_PLATFORM naming the platform
// (the offscreen one with a screen configuration, say). The dialogs'
// settings live in a temporary folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/application.h"
#include "ui/guarded_application.h"

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("CHICAGO_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    chicago::TGuardedApplication app(argc, argv);
    chicago::SetUpApplication(app);
    // What the dialogs remember goes to a folder of this run's own, never
    // to the user's settings.
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
