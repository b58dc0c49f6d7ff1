#include "report/offscreen_application.h"

#include <cstdio>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QHashSeed>
#include <QString>

#ifdef _WIN32
#include "platform/font_faces.h"
#endif

namespace chicago {

void EnsureOffscreenApplication(const char* programName, TOffscreenKind kind)
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // Qt's notes about the platform (no XDG_RUNTIME_DIR, ...) are no part of
    // the command's output; only its critical messages reach standard error.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // The offscreen platform reads its faces from the files of one folder,
    // Qt's own unless told: Windows keeps them in its Fonts folder.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        const std::string fonts = SystemFontsFolder();
        if (!fonts.empty())
            qputenv("QT_QPA_FONTDIR", QString::fromStdString(fonts).toLocal8Bit());
    }
#endif
    // Qt lays out a PDF's embedded faces in the order of a hash table, whose
    // seed is random in each process unless fixed: the same report would
    // then come out in one of several byte orders.
    QHashSeed::setDeterministicGlobalSeed();
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    if (kind == TOffscreenKind::Widgets)
        new QApplication(argc, argv);
    else
        new QGuiApplication(argc, argv);
}

}  // namespace chicago
