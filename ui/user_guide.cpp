#include "ui/user_guide.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

namespace chicago {

namespace {

constexpr const char* kFirstUserSection = "\n## What it does";

// A page that reads as a page: margins, a face for the Chinese text, code
// set apart.
constexpr const char* kStyle =
    "<style type=\"text/css\">"
    "body { max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.45;"
    " font-family: 'Microsoft YaHei', 'WenQuanYi Micro Hei', 'Noto Sans CJK SC', sans-serif; }"
    "h1, h2, h3 { margin: 1.2em 0 0.4em; } p, li { margin: 0.4em 0; }"
    "pre { margin: 0; padding: 0 0.6em; background: #f4f4f4; font-family: Consolas, 'DejaVu Sans Mono', monospace; }"
    "table { border-collapse: collapse; } td, th { border: 1px solid #ccc; padding: 2px 6px; }"
    "img { max-width: 100%; border: 1px solid #ddd; }"
    "</style>";

QString UserText(const QString& markdown)
{
    const qsizetype title = markdown.indexOf(QLatin1Char('\n'));
    const qsizetype users = markdown.indexOf(QString::fromUtf8(kFirstUserSection));
    if (title < 0 || users < 0)
        return markdown;
    return markdown.left(title + 1) + markdown.mid(users);
}

// Each <img src="..."> of a file under root, as a data: address.
QString WithPicturesInside(QString html, const QDir& root)
{
    static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : image.globalMatch(html)) {
        QFile file(root.filePath(m.captured(1)));
        out += html.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        if (!file.open(QIODevice::ReadOnly)) {
            out += m.captured(0);
            continue;
        }
        const QString type = QFileInfo(file.fileName()).suffix().toLower() == QStringLiteral("svg")
                                 ? QStringLiteral("image/svg+xml")
                                 : QStringLiteral("image/png");
        out += QStringLiteral("<img src=\"data:%1;base64,%2\"").arg(type, QString::fromLatin1(file.readAll().toBase64()));
    }
    return out + html.mid(from);
}

}  // namespace

QString UserGuideHtml(const QString& markdown, const QDir& root)
{
    QTextDocument document;
    document.setMarkdown(UserText(markdown));
    QString html = document.toHtml();
    // Qt's own block margins of 0 would win over the page's style.
    static const QRegularExpression blockStyle(QStringLiteral(" style=\" margin-top:[^\"]*\""));
    html.remove(blockStyle);
    html.replace(QStringLiteral("</head>"), QString::fromUtf8(kStyle) + QStringLiteral("</head>"));
    html.replace(QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />"),
                 QStringLiteral("<title>芝加哥雨型生成器 用户手册</title>"));
    return WithPicturesInside(html, root);
}

}  // namespace chicago
