#include "chart/fonts.h"

#include <initializer_list>

#include <QFontDatabase>
#include <QString>

namespace chicago {

namespace {

QString FirstInstalled(std::initializer_list<const char*> families)
{
    const QStringList installed = QFontDatabase::families();
    for (const char* family : families) {
        const QString name = QString::fromUtf8(family);
        if (installed.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return QString::fromUtf8(*families.begin());
}

QFont MakeFont(const QString& family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

// The faces of a Chinese Windows come first, then those of Linux.

QFont CjkFont(int pixelSize, bool bold)
{
    static const QString family =
        FirstInstalled({"SimSun", "宋体", "NSimSun", "Microsoft YaHei UI", "Microsoft YaHei", "DengXian", "SimHei",
                        "WenQuanYi Zen Hei Mono", "Noto Sans Mono CJK SC", "WenQuanYi Zen Hei",
                        "Noto Sans CJK SC"});
    return MakeFont(family, pixelSize, bold);
}

QFont SansFont(int pixelSize, bool bold)
{
    static const QString family =
        FirstInstalled({"Microsoft YaHei UI", "Microsoft YaHei", "SimSun", "DengXian", "SimHei", "MS Sans Serif",
                        "WenQuanYi Zen Hei", "Noto Sans CJK SC", "DejaVu Sans"});
    return MakeFont(family, pixelSize, bold);
}

}  // namespace chicago
