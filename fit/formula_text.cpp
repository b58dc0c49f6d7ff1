#include "fit/formula_text.h"

#include <ctime>

#include "fit/table.h"

namespace chicago::fit {

long long ThisYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    return utc.tm_year + 1900LL;
}

TFormulaFile FittedFormulaFile(const TFittedForms& forms, const TFormulaFileSource& source)
{
    TFormulaFile file;
    file.source = source;
    const TOverallFormula& o = forms.overall;
    file.overall = TOverallFormula{TFormulaUnit::LitresPerSecondHectare, kQPerIntensity * o.A, o.b, o.c, o.n};
    for (const TSingleFormula& s : forms.single)
        file.single.push_back({s.P, TFormulaUnit::LitresPerSecondHectare, kQPerIntensity * s.A, s.b, s.n});
    file.banded = forms.banded;
    return file;
}

std::string FormulaToml(const TFittedForms& forms, const TFormulaFileSource& source, const std::string& heading,
                        const std::string& comment)
{
    return FormulaFileText(FittedFormulaFile(forms, source), heading, comment);
}

}  // namespace chicago::fit
