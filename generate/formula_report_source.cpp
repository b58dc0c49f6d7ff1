#include "generate/formula_report_source.h"

#include <string>

namespace chicago {

TFormulaSource ReportSourceOf(const std::optional<TResolvedFormula>& formula)
{
    if (!formula)
        return {};
    const TFormulaFileSource& s = formula->source;
    return {s.city, s.zone, s.authority, s.document, s.year != 0 ? std::to_string(s.year) : std::string(),
            formula->formText};
}

}  // namespace chicago
