// The page engine: which page each block lands on (what fits, what keeps
// with what, what starts a page, spaces at the top of a page), and the
// creation date written into a PDF with the offsets of what follows it
// moved along.
#include "report/report_document.h"

#include <string>
#include <vector>

#include <QPainter>

#include <gtest/gtest.h>

#include "tests/support/pdf_offsets.h"

namespace chicago {
namespace {

// One block of a case: its height as a share of a page's content, and
// its options; a space where `space` is set.
struct TPiece {
    double share;
    TReportDocument::TBlockOptions options{};
    bool space = false;
};

int PagesOf(const std::vector<TPiece>& pieces)
{
    TReportDocument doc;
    const double page = doc.page().ContentHeight();
    for (const TPiece& p : pieces) {
        if (p.space)
            doc.AddSpace(p.share * page);
        else
            doc.Add(p.share * page, [](QPainter&, QPointF) {}, p.options);
    }
    return doc.PageCount();
}

TEST(ReportDocument, PutsEachBlockOnThePageItFitsOn)
{
    const TReportDocument::TBlockOptions keep{.keepWithNext = true};
    const TReportDocument::TBlockOptions fresh{.newPage = true};
    struct Case {
        const char* what;
        std::vector<TPiece> pieces;
        int pages;
    };
    const Case cases[] = {
        {"nothing", {}, 1},
        {"blocks that fill a page exactly", {{0.5}, {0.25}, {0.25}}, 1},
        {"one that does not fit goes on", {{0.5}, {0.25}, {0.3}}, 2},
        {"a block kept with one that does not fit goes with it", {{0.6}, {0.2, keep}, {0.3}, {0.6}}, 3},
        {"a chain of kept blocks goes whole", {{0.6}, {0.1, keep}, {0.1, keep}, {0.1, keep}, {0.3}, {0.5}}, 3},
        {"the last kept block lets the rest go", {{0.6}, {0.1, keep}, {0.1}, {0.3}, {0.5}}, 2},
        {"a new page on a started page", {{0.1}, {0.1, fresh}, {0.85}}, 2},
        {"a new page on an empty page is that page", {{0.1, fresh}, {0.9}}, 1},
        {"a space at the top of a page is dropped", {{0.5, {}, true}, {0.6}}, 1},
        {"a space after a full page does not start the next", {{1.0}, {0.2, {}, true}, {1.0}}, 2},
        {"a space between blocks counts", {{0.5}, {0.2, {}, true}, {0.4}}, 2},
        {"a block taller than a page has pages of its own", {{0.1}, {1.5}, {0.1}}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagesOf(c.pieces), c.pages) << c.what;
}

// A small PDF: object 1 holds the date, object 2 comes after it, then the
// table of offsets and where it starts.
std::string PdfWithDate(const std::string& date)
{
    std::string pdf = "%PDF-1.4\n";
    const std::size_t first = pdf.size();
    pdf += "1 0 obj\n<< /CreationDate (D:" + date + ") >>\nendobj\n";
    const std::size_t second = pdf.size();
    pdf += "2 0 obj\n<< /Type /Catalog >>\nendobj\n";
    const std::size_t table = pdf.size();
    const auto entry = [](std::size_t offset) {
        std::string text = std::to_string(offset);
        return std::string(10 - text.size(), '0') + text + " 00000 n \n";
    };
    pdf += "xref\n0 3\n0000000000 65535 f \n" + entry(first) + entry(second);
    pdf += "trailer\n<< /Size 3 /Root 2 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

std::string WithDate(std::string pdf, std::int64_t seconds)
{
    QByteArray bytes = QByteArray::fromStdString(pdf);
    SetPdfCreationDate(bytes, seconds);
    return bytes.toStdString();
}

TEST(PdfCreationDate, IsTheUtcTimeAndWhatFollowsItMovesAlong)
{
    ASSERT_TRUE(chicago::testing::OffsetsPointAtTheirObjects(PdfWithDate("20260101093000+08'00'")));
    struct Case {
        const char* written;  // as the writer put it
        std::int64_t seconds;
        const char* date;
    };
    const Case cases[] = {
        {"20260101093000+08'00'", 1780000000, "20260528202640Z"},  // shorter
        {"20260101093000Z", 0, "19700101000000Z"},                 // as long
        {"2026", 4102444800, "21000101000000Z"},                   // longer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string pdf = WithDate(PdfWithDate(c.written), c.seconds);
        EXPECT_NE(pdf.find("/CreationDate (D:" + std::string(c.date) + ")"), std::string::npos) << pdf;
        EXPECT_TRUE(chicago::testing::OffsetsPointAtTheirObjects(pdf)) << pdf;
    }
}

TEST(PdfCreationDate, LeavesAFileWithoutOneAsItIs)
{
    const std::string none = "%PDF-1.4\n1 0 obj\n<< /Title (x) >>\nendobj\n";
    EXPECT_EQ(WithDate(none, 1780000000), none);
    const std::string open = "%PDF-1.4\n1 0 obj\n<< /CreationDate (D:2026";
    EXPECT_EQ(WithDate(open, 1780000000), open);
}

TEST(ReportDocument, PdfHasTheDateAndAPageABlockGoesTo)
{
    TReportDocument doc;
    for (int k = 0; k < 3; ++k)
        doc.Add(10, [](QPainter&, QPointF) {}, {.newPage = true});
    int footers = 0;
    const QByteArray pdf = doc.Pdf(QStringLiteral("t"), QStringLiteral("c"), 1780000000,
                                   [&](QPainter&, const QRectF&, int page, int pages) {
                                       EXPECT_EQ(page, ++footers);
                                       EXPECT_EQ(pages, 3);
                                   });
    EXPECT_EQ(footers, 3);
    const std::string bytes = pdf.toStdString();
    EXPECT_NE(bytes.find("/CreationDate (D:20260528202640Z)"), std::string::npos);
    EXPECT_TRUE(chicago::testing::OffsetsPointAtTheirObjects(bytes));
}

}  // namespace
}  // namespace chicago
