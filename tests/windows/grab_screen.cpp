// Saves a rectangle of the X display as a PNG: the windows of the Windows
// program under Wine, with the frame the window manager gives them.
//
//   grab_screen X Y WIDTH HEIGHT OUT.png
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: grab_screen X Y WIDTH HEIGHT OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, x, y, w, h);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[5]), "PNG")) {
        std::fprintf(stderr, "grab_screen: could not save %s\n", argv[5]);
        return 1;
    }
    return 0;
}
