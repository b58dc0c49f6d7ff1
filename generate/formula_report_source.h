// Where the design report says a storm's formula comes from: the formula
// file's source and the form taken from it, for the command line and the
// window alike.
#pragma once

#include <optional>

#include "report_model/formula_source.h"
#include "formula/formula.h"

namespace chicago {

// Nothing known for coefficients typed by hand (no formula).
TFormulaSource ReportSourceOf(const std::optional<TResolvedFormula>& formula);

}  // namespace chicago
