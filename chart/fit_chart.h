// The chart of a fit: a table's intensities as points against a form's
// curves, one colour per return period, both axes logarithmic. Drawn into
// the fit report's page and the fitting dialog alike.
#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QRectF>

#include "fit/table.h"

class QPainter;

namespace chicago {

// The colour of the k-th return period.
QColor FitPeriodColor(std::size_t k);

// Draws the points of `table` and the curves of `form` (i in mm/min at t
// minutes and P years) into target; `unit` is the painter's units per
// point, for lines and spaces, and `font` the labels' (sized for the
// painter's device: a report passes its own face, so that its pages embed
// one face only).
void PaintFitChart(QPainter& painter, const QRectF& target, const fit::TTable& table,
                   const std::function<double(double t, double P)>& form, double unit, const QFont& font);

}  // namespace chicago
