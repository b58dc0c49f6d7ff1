// The frequency chart of one duration's samples: the empirical points at
// their return periods, the fitted curve, and the bootstrap's band where
// there is one; return period on a logarithmic axis (years, as annual
// maxima count them), depth in mm. Drawn into the fit report's pages.
#pragma once

#include <vector>

#include <QFont>
#include <QRectF>

#include "fit/record_analysis.h"

class QPainter;

namespace chicago {

// low and high: the band's depths (mm) at `periods`, or empty for none.
void PaintFrequencyChart(QPainter& painter, const QRectF& target, const fit::TDurationFit& fit,
                         fit::TSampling sampling, const std::vector<double>& periods, const std::vector<double>& low,
                         const std::vector<double>& high, double unit, const QFont& font);

}  // namespace chicago
