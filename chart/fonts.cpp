#include "chart/fonts.h"

#include <initializer_list>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QString>

namespace chicago {

namespace {

QString OwnFontPath()
{
#ifdef _WIN32
    return QStringLiteral(":/fonts/") + QString::fromUtf8(kOwnFontFile);
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/chicago-storm/fonts/") +
           QString::fromUtf8(kOwnFontFile);
#endif
}

QString FirstOf(std::initializer_list<const char*> families)
{
    const QStringList installed = QFontDatabase::families();
    for (const char* family : families) {
        const QString name = QString::fromUtf8(family);
        if (installed.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return {};
}

// The first family of the list that is installed, or empty; the program's
// own face is loaded (megabytes) only where the system has none of them.
QString FirstInstalled(std::initializer_list<const char*> families)
{
    QString family = FirstOf(families);
    if (family.isEmpty() && LoadOwnFont())
        family = FirstOf(families);
    return family;
}

QFont MakeFont(const QString& family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The faces of a Chinese Windows come first, then those of Linux, and last
// the program's own.
const QString& CjkFamily()
{
    static const QString family =
        FirstInstalled({"SimSun", "宋体", "NSimSun", "Microsoft YaHei UI", "Microsoft YaHei", "DengXian", "SimHei",
                        "WenQuanYi Zen Hei Mono", "Noto Sans Mono CJK SC", "WenQuanYi Zen Hei",
                        "Noto Sans CJK SC", "WenQuanYi Micro Hei Mono", "WenQuanYi Micro Hei"});
    return family;
}

const QString& SansFamily()
{
    static const QString family =
        FirstInstalled({"Microsoft YaHei UI", "Microsoft YaHei", "SimSun", "DengXian", "SimHei", "WenQuanYi Zen Hei",
                        "Noto Sans CJK SC", "WenQuanYi Micro Hei"});
    return family;
}

}  // namespace

bool LoadOwnFont()
{
    static const bool loaded = [] {
        // The system's own copy of the face will do as well.
        if (QFontDatabase::families().contains(QString::fromUtf8(kOwnFontFamily), Qt::CaseInsensitive))
            return true;
        return QFontDatabase::addApplicationFont(OwnFontPath()) >= 0;
    }();
    return loaded;
}

QFont CjkFont(int pixelSize, bool bold)
{
    // Without any Chinese face, the layouts' own name: what can be drawn
    // is, and the pictures refuse (TextFontProblem).
    const QString& family = CjkFamily();
    return MakeFont(family.isEmpty() ? QStringLiteral("SimSun") : family, pixelSize, bold);
}

QFont SansFont(int pixelSize, bool bold)
{
    const QString& family = SansFamily();
    return MakeFont(family.isEmpty() ? QStringLiteral("Microsoft YaHei UI") : family, pixelSize, bold);
}

bool UsingOwnFont() { return SansFamily().startsWith(QString::fromUtf8(kOwnFontFamily), Qt::CaseInsensitive); }

std::optional<TMessage> TextFontProblem()
{
    if (!SansFamily().isEmpty() && !CjkFamily().isEmpty())
        return std::nullopt;
    if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        return std::nullopt;
    return TextCannotBeDrawn();
}

}  // namespace chicago
