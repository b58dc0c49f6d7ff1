// A document of A4 pages for a printed report: blocks of known height laid
// out from the top of the first page down, a new page wherever the next
// block does not fit, a table's header repeated on every page it runs onto,
// and "第 k 页 / 共 N 页" at the foot of each page. Written as a vector PDF
// with its fonts embedded.
//
// Lengths are in points (1/72 inch); the pages are drawn at 10 device units
// a point, so that text is measured and placed at a fine grid.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

class QPainter;
class QPaintDevice;

namespace chicago {

// Device units per point of the report's pages (720 dots per inch).
inline constexpr double kUnitsPerPoint = 10;

// The report's typeface, a sans-serif face that shows Chinese, at a size in
// points.
QFont ReportFont(double points, bool bold = false);

// A device of the report pages' resolution, for measuring and laying out
// text without making a PDF.
const QPaintDevice* ReportDevice();

// The measures of font on the report's pages, in device units.
QFontMetricsF ReportMetrics(const QFont& font);

// Sets font on painter unless it is already the painter's: setting a font
// makes the painter look its face up again at the next text.
void UseFont(QPainter& painter, const QFont& font);


// The glyphs of one font on the report's pages, looked up once a
// character: the widths of texts and runs of glyphs placed without laying
// the text out again. The report's texts have no ligatures and no kerning,
// so a character is a glyph, and a text's width the sum of its advances.
class TGlyphs {
public:
    explicit TGlyphs(const QFont& font);

    // The width of text in device units.
    double Width(const QString& text);

    // Appends the glyphs of text, starting x device units right of the run's
    // origin on its baseline; false (and nothing appended) where the face
    // has no glyph for one of its characters.
    bool Append(const QString& text, double x, QList<quint32>& glyphs, QList<QPointF>& positions);

    const QRawFont& Raw() const { return raw_; }
    double Ascent() const { return ascent_; }    // device units
    double Descent() const { return descent_; }

private:
    struct TGlyph {
        bool present = false;  // the face has a glyph for the character
        double advance = 0;
        quint32 index = 0;     // looked up when first drawn
    };
    // The character's glyph.
    TGlyph& Find(char16_t c);
    // Its index in the face, looked up once.
    quint32 Index(char16_t c, TGlyph& glyph);

    QFont font_;
    QRawFont raw_;
    QFontMetricsF metrics_;
    double ascent_, descent_;
    std::unordered_map<char16_t, TGlyph> glyphs_;
};

// The glyphs of font, made once for the process (a report has few fonts).
TGlyphs& GlyphsOf(const QFont& font);

// The page, in points.
struct TPageGeometry {
    double width = 595.276;   // A4, 210 mm
    double height = 841.890;  // 297 mm
    double left = 56.7, right = 56.7, top = 51, bottom = 51;  // margins; the footer sits in the bottom one

    double ContentWidth() const { return width - left - right; }
    double ContentHeight() const { return height - top - bottom; }
};

class TReportDocument {
public:
    // Draws a block with its top left corner at `origin` (device units,
    // the painter unscaled).
    using TPaint = std::function<void(QPainter& painter, QPointF origin)>;

    explicit TReportDocument(TPageGeometry page = {}) : page_(page) {}
    const TPageGeometry& page() const { return page_; }

    struct TBlockOptions {
        // Moved to the next page unless the block after it fits beside it
        // (a heading and what it heads, a table's header and first row).
        bool keepWithNext = false;
        // Always starts a page (unless the page is still empty).
        bool newPage = false;
        // The block (returned by Add) drawn first when this one starts a
        // page: a table's header above its rows.
        int header = -1;
    };

    // Appends a block `height` points tall; returns its number. A block
    // taller than a page is given a page of its own, cut at the bottom.
    int Add(double height, TPaint paint, TBlockOptions options);
    int Add(double height, TPaint paint) { return Add(height, std::move(paint), TBlockOptions{}); }

    // Vertical space, dropped at the top of a page.
    void AddSpace(double height);

    // The number of pages the blocks take.
    int PageCount();

    // The pages as a PDF: title and creator in its information dictionary,
    // creation date `creationTime` (seconds since 1970-01-01 00:00 UTC) in
    // UTC. footer draws the foot of page k of n (from 1) in the given box
    // (device units).
    using TFooter = std::function<void(QPainter& painter, const QRectF& box, int page, int pages)>;
    QByteArray Pdf(const QString& title, const QString& creator, std::int64_t creationTime, const TFooter& footer);

private:
    struct TBlock {
        double height;
        TPaint paint;
        TBlockOptions options;
        bool space;
    };
    struct TPlacement {
        int page;
        double top;  // points from the page's top edge
        int block;
    };
    void Paginate();

    TPageGeometry page_;
    std::vector<TBlock> blocks_;
    std::vector<TPlacement> placements_;
    int pages_ = 0;
    bool paginated_ = false;
};

// Replaces the creation date of a PDF written by QPdfWriter, which is the
// time of writing in local time, by `seconds` (since 1970-01-01 00:00 UTC)
// as a UTC date, and moves the cross-reference offsets after it by the
// change in length, so that the same pages give the same bytes anywhere.
// Leaves a PDF without the date as it is.
void SetPdfCreationDate(QByteArray& pdf, std::int64_t seconds);

// The creation date of a report: SOURCE_DATE_EPOCH where it is set to a
// whole number of seconds, otherwise the current time.
std::int64_t ReportCreationTime();

}  // namespace chicago
