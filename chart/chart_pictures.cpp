#include "chart/chart_pictures.h"

#include <optional>

#include "chart/fonts.h"
#include "platform/errors.h"

#include <QBuffer>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace chicago {

namespace {

// Every font-family of the generator's SVG followed by the generic
// sans-serif: a viewer without the named face (WenQuanYi is rare outside
// Linux) would otherwise draw the digits in its default, a serif face. Qt's
// own name for the generic family, "Sans Serif", becomes CSS's.
QByteArray WithGenericFamilies(const QByteArray& svg)
{
    static const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    QString text = QString::fromUtf8(svg);
    QString out;
    out.reserve(text.size() + 1024);
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = family.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QString name = m.captured(1).trimmed();
        if (name.isEmpty() || name.compare(QStringLiteral("Sans Serif"), Qt::CaseInsensitive) == 0 ||
            name == QStringLiteral("sans-serif"))
            out += QStringLiteral("font-family=\"sans-serif\"");
        else if (name.endsWith(QStringLiteral("sans-serif")))
            out += m.captured(0);
        else
            out += QStringLiteral("font-family=\"%1, sans-serif\"").arg(name);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out.toUtf8();
}

}  // namespace

QImage RenderStormChart(const std::vector<QPointF>& points, QSize size, const TChartBlocks& blocks)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportChart(painter, QRectF(QPointF(0, 0), size), points, blocks);
    painter.end();
    return image;
}

QByteArray StormChartSvg(const std::vector<QPointF>& points, QSize size, const TChartBlocks& blocks)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle(StormChartTexts(blocks.language).title);
    QPainter painter(&svg);
    PaintReportChart(painter, QRectF(QPointF(0, 0), size), points, blocks);
    painter.end();
    // The generator gives the size in millimetres; a picture for a page or
    // a browser is measured in pixels.
    const qsizetype open = bytes.indexOf("<svg");
    const qsizetype close = open < 0 ? -1 : bytes.indexOf('>', open);
    if (close > open) {
        QByteArray head = bytes.mid(open, close - open);
        static const QRegularExpression width(QStringLiteral("\\bwidth=\"[^\"]*\""));
        static const QRegularExpression height(QStringLiteral("\\bheight=\"[^\"]*\""));
        QString text = QString::fromUtf8(head);
        text.replace(width, QStringLiteral("width=\"%1px\"").arg(size.width()));
        text.replace(height, QStringLiteral("height=\"%1px\"").arg(size.height()));
        bytes.replace(open, close - open, text.toUtf8());
    }
    return WithGenericFamilies(bytes);
}

QByteArray StormChartPdf(const std::vector<QPointF>& points, QSize size, const TChartBlocks& blocks)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(size.width() * 0.75, size.height() * 0.75), QPageSize::Point,
                              QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    pdf.setTitle(StormChartTexts(blocks.language).title);
    pdf.setCreator(QStringLiteral("chicago-storm"));
    QPainter painter(&pdf);
    PaintReportChart(painter, QRectF(QPointF(0, 0), size), points, blocks);
    painter.end();
    return bytes;
}

QByteArray StormChartFile(TPictureFormat format, const std::vector<QPointF>& points, QSize size,
                          const TChartBlocks& blocks)
{
    // A picture without its title and labels is no picture.
    if (const std::optional<TMessage> problem = TextFontProblem())
        throw EException(*problem);
    switch (format) {
    case TPictureFormat::Png:
        break;
    case TPictureFormat::Svg:
        return StormChartSvg(points, size, blocks);
    case TPictureFormat::Pdf:
        return StormChartPdf(points, size, blocks);
    }
    const QImage image = RenderStormChart(points, size, blocks);
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

}  // namespace chicago
