// The fitted forms as a formula file: the layout that the command line's
// --formula reads (formula/formula.h), with the precision report in
// comments.
#pragma once

#include <string>

#include "fit/fitting.h"
#include "formula/formula.h"

namespace chicago::fit {

// The year a fitted formula's source is given unless told: this one, UTC.
long long ThisYear();

// The fitted forms as a formula file holds them: the overall form and the
// single forms in L/(s·ha), the banded form as fitted, in mm/min (A is A1).
TFormulaFile FittedFormulaFile(const TFittedForms& forms, const TFormulaFileSource& source);

// That file's text (FormulaFileText): a first comment line (heading), then
// the forms, then comment.
std::string FormulaToml(const TFittedForms& forms, const TFormulaFileSource& source, const std::string& heading,
                        const std::string& comment);

}  // namespace chicago::fit
