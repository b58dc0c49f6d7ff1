// Makes the user guide from the README at build time:
//   chicago-storm-guide README.md GUIDE.html
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "ui/user_guide.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: chicago-storm-guide README.md GUIDE.html\n");
        return 2;
    }
    QFile readme(args[1]);
    if (!readme.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "chicago-storm-guide: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString html = chicago::UserGuideHtml(QString::fromUtf8(readme.readAll()), QFileInfo(args[1]).dir());
    QSaveFile guide(args[2]);
    if (!guide.open(QIODevice::WriteOnly) || guide.write(html.toUtf8()) < 0 || !guide.commit()) {
        std::fprintf(stderr, "chicago-storm-guide: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
