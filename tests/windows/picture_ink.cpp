// Counts the pixels of a rectangle of a picture that are not the white of
// the page: whether text (a title, say) was drawn there.
//
//   picture_ink FILE.png X Y WIDTH HEIGHT     prints the count
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QColor>
#include <QImage>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: picture_ink FILE.png X Y WIDTH HEIGHT\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "picture_ink: cannot read %s\n", argv[1]);
        return 1;
    }
    const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    long ink = 0;
    for (int y = std::max(0, y0); y < std::min(picture.height(), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width(), x0 + w); ++x) {
            const QColor c = picture.pixelColor(x, y);
            ink += c.red() + c.green() + c.blue() < 3 * 200;
        }
    std::printf("%ld\n", ink);
    return 0;
}
