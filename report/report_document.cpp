#include "report/report_document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimeZone>

#include "chart/fonts.h"

namespace chicago {

namespace {

constexpr int kResolution = static_cast<int>(72 * kUnitsPerPoint);

// Text is measured on an image of the pages' resolution, the same
// measure the PDF writer uses, without making a PDF.
const QPaintDevice& MeasuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMetre = static_cast<int>(kResolution / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

}  // namespace

QFont ReportFont(double points, bool bold)
{
    QFont font = SansFont(12, bold);
    font.setPointSizeF(points);
    // Glyphs as the outlines give them, so that the widths measured here
    // are the widths on the page.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

const QPaintDevice* ReportDevice() { return &MeasuringDevice(); }

QFontMetricsF ReportMetrics(const QFont& font) { return QFontMetricsF(font, &MeasuringDevice()); }

void UseFont(QPainter& painter, const QFont& font)
{
    if (painter.font() != font)
        painter.setFont(font);
}


TGlyphs::TGlyphs(const QFont& font)
    : font_(font), metrics_(ReportMetrics(font)), ascent_(metrics_.ascent()), descent_(metrics_.descent())
{
}

TGlyphs::TGlyph& TGlyphs::Find(char16_t c)
{
    const auto found = glyphs_.find(c);
    if (found != glyphs_.end())
        return found->second;
    TGlyph glyph;
    const QChar character(c);
    if (!character.isSurrogate() && metrics_.inFont(character)) {
        glyph.present = true;
        glyph.advance = metrics_.horizontalAdvance(character);
    }
    return glyphs_.emplace(c, glyph).first->second;
}

quint32 TGlyphs::Index(char16_t c, TGlyph& glyph)
{
    if (glyph.index == 0) {
        // The face at the pages' resolution, made only for the texts drawn
        // as runs of glyphs.
        if (!raw_.isValid()) {
            raw_ = QRawFont::fromFont(font_);
            raw_.setPixelSize(font_.pointSizeF() * kUnitsPerPoint);
        }
        const QList<quint32> indexes = raw_.glyphIndexesForString(QString(QChar(c)));
        glyph.index = indexes.size() == 1 ? indexes[0] : 0;
    }
    return glyph.index;
}

double TGlyphs::Width(const QString& text)
{
    double width = 0;
    for (const QChar c : text) {
        const TGlyph& glyph = Find(c.unicode());
        if (!glyph.present)
            return metrics_.horizontalAdvance(text);
        width += glyph.advance;
    }
    return width;
}

bool TGlyphs::Append(const QString& text, double x, QList<quint32>& glyphs, QList<QPointF>& positions)
{
    const qsizetype size = glyphs.size();
    for (const QChar c : text) {
        TGlyph& glyph = Find(c.unicode());
        if (!glyph.present || Index(c.unicode(), glyph) == 0) {
            glyphs.resize(size);
            positions.resize(size);
            return false;
        }
        if (c != QLatin1Char(' ')) {
            // At whole device units (a tenth of a point): the file then
            // gives each glyph's step in a few digits.
            glyphs.push_back(glyph.index);
            positions.push_back(QPointF(std::round(x), 0));
        }
        x += glyph.advance;
    }
    return true;
}

TGlyphs& GlyphsOf(const QFont& font)
{
    static std::unordered_map<QString, std::unique_ptr<TGlyphs>> caches;
    std::unique_ptr<TGlyphs>& glyphs = caches[font.key()];
    if (!glyphs)
        glyphs = std::make_unique<TGlyphs>(font);
    return *glyphs;
}

int TReportDocument::Add(double height, TPaint paint, TBlockOptions options)
{
    blocks_.push_back(TBlock{height, std::move(paint), options, false});
    paginated_ = false;
    return static_cast<int>(blocks_.size()) - 1;
}

void TReportDocument::AddSpace(double height)
{
    blocks_.push_back(TBlock{height, {}, {}, true});
    paginated_ = false;
}

void TReportDocument::Paginate()
{
    if (paginated_)
        return;
    placements_.clear();
    const double room = page_.ContentHeight();
    int page = 0;
    double y = 0;  // below the content's top
    const auto newPage = [&] {
        ++page;
        y = 0;
    };
    const auto headerHeight = [&](const TBlock& b) { return b.options.header >= 0 ? blocks_[b.options.header].height : 0; };
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const TBlock& b = blocks_[i];
        if (b.space) {
            if (y > 0)
                y += b.height;
            continue;
        }
        if (b.options.newPage && y > 0)
            newPage();
        // The block with every block it keeps with, as far as the first
        // that lets the next go.
        double together = b.height;
        for (std::size_t j = i;
             j + 1 < blocks_.size() && (blocks_[j].options.keepWithNext || (j > i && blocks_[j].space));)
            together += blocks_[++j].height;
        if (y > 0 && y + together > room + 1e-6)
            newPage();
        if (y == 0 && b.options.header >= 0) {
            placements_.push_back({page, 0, b.options.header});
            y += headerHeight(b);
        }
        placements_.push_back({page, y, static_cast<int>(i)});
        y += b.height;
    }
    pages_ = page + 1;
    paginated_ = true;
}

int TReportDocument::PageCount()
{
    Paginate();
    return pages_;
}

QByteArray TReportDocument::Pdf(const QString& title, const QString& creator, std::int64_t creationTime,
                                const TFooter& footer)
{
    Paginate();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kResolution);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        pdf.setTitle(title);
        pdf.setCreator(creator);
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const double u = kUnitsPerPoint;
        const QRectF content(page_.left * u, page_.top * u, page_.ContentWidth() * u, page_.ContentHeight() * u);
        const QRectF foot(page_.left * u, (page_.height - page_.bottom + 14) * u, page_.ContentWidth() * u, 14 * u);
        std::size_t next = 0;
        for (int p = 0; p < pages_; ++p) {
            if (p > 0)
                pdf.newPage();
            for (; next < placements_.size() && placements_[next].page == p; ++next) {
                const TPlacement& at = placements_[next];
                const TBlock& b = blocks_[at.block];
                if (!b.paint)
                    continue;
                const bool cut = b.height > page_.ContentHeight();
                if (cut) {
                    painter.save();
                    painter.setClipRect(content);
                }
                b.paint(painter, QPointF(content.left(), content.top() + at.top * u));
                if (cut)
                    painter.restore();
            }
            if (footer)
                footer(painter, foot, p + 1, pages_);
        }
    }
    SetPdfCreationDate(bytes, creationTime);
    return bytes;
}

void SetPdfCreationDate(QByteArray& pdf, std::int64_t seconds)
{
    static const QByteArray key("/CreationDate (D:");
    const qsizetype at = pdf.indexOf(key);
    if (at < 0)
        return;
    const qsizetype from = at + key.size();
    const qsizetype to = pdf.indexOf(')', from);
    if (to < 0)
        return;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    const QByteArray date = time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + 'Z';
    const qsizetype delta = date.size() - (to - from);
    pdf.replace(from, to - from, date);
    if (delta == 0)
        return;

    // Every object after the date has moved by delta: the table of their
    // offsets ("xref", then "0 N", then N entries "oooooooooo ggggg n \n")
    // and the offset of that table after "startxref" say so.
    static const QByteArray start("startxref\n");
    const qsizetype startAt = pdf.lastIndexOf(start);
    if (startAt < 0)
        return;
    const qsizetype numberAt = startAt + start.size();
    qsizetype numberEnd = numberAt;
    while (numberEnd < pdf.size() && pdf[numberEnd] >= '0' && pdf[numberEnd] <= '9')
        ++numberEnd;
    bool ok = false;
    const qsizetype table = pdf.mid(numberAt, numberEnd - numberAt).toLongLong(&ok);
    if (!ok || table < at)
        return;
    const qsizetype moved = table + delta;
    pdf.replace(numberAt, numberEnd - numberAt, QByteArray::number(static_cast<qlonglong>(moved)));
    if (!pdf.mid(moved, 5).startsWith("xref\n"))
        return;
    qsizetype line = pdf.indexOf('\n', moved + 5);  // the end of "0 N"
    if (line < 0)
        return;
    const QList<QByteArray> range = pdf.mid(moved + 5, line - moved - 5).trimmed().split(' ');
    const qsizetype count = range.size() == 2 ? range[1].toLongLong() : 0;
    constexpr qsizetype kEntry = 20;
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype entry = line + 1 + k * kEntry;
        if (entry + kEntry > pdf.size() || pdf[entry + 17] != 'n')
            continue;
        const qlonglong offset = pdf.mid(entry, 10).toLongLong(&ok);
        if (ok && offset > at) {
            const QByteArray text = QByteArray::number(offset + delta).rightJustified(10, '0');
            pdf.replace(entry, 10, text);
        }
    }
}

std::int64_t ReportCreationTime()
{
    // The latest date a PDF date can hold: 9999-12-31 23:59:59.
    constexpr std::int64_t kLatest = 253402300799;
    if (const char* text = std::getenv("SOURCE_DATE_EPOCH"); text != nullptr && *text != '\0') {
        std::int64_t seconds = 0;
        bool ok = std::strlen(text) <= 12;
        for (const char* c = text; ok && *c != '\0'; ++c) {
            ok = *c >= '0' && *c <= '9';
            seconds = seconds * 10 + (*c - '0');
        }
        if (ok && seconds <= kLatest)
            return seconds;
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace chicago
