// The lines of the fit report's pages: its sizes, a line of text and a
// section's heading, shared by the table's pages and the record's.
#pragma once

#include <QString>

#include "report/report_document.h"

namespace chicago {

// The report's texts keep to what its face has (no U+2212 minus sign in
// WenQuanYi Zen Hei, say): a character from another face would embed that
// face too, in an order that changes from run to run.

inline constexpr double kFitTitleSize = 16;
inline constexpr double kFitHeadingSize = 10.5;
inline constexpr double kFitBodySize = 8;

// One line of text, `indent` points in; kept on the page of the block after
// it where keepWithNext.
void FitReportLine(TReportDocument& doc, const QString& text, double size, bool bold = false, double indent = 0,
                   bool keepWithNext = false);

// A section's heading, kept with what follows it.
void FitReportHeading(TReportDocument& doc, const QString& text);

// v with `decimals` decimals.
QString FitReportFixed(double value, int decimals);

}  // namespace chicago
