#include "generate/storm_run.h"

namespace chicago {

namespace {

std::vector<TTypedNumber> ReadPeriods(const std::vector<std::string>& texts, std::string_view sep)
{
    std::vector<TTypedNumber> periods;
    periods.reserve(texts.size());
    for (const std::string& text : texts)
        periods.push_back(ReadTypedNumber(text, sep));
    return periods;
}

}  // namespace

TStormRequest ReadStormRequest(const TStormInput& input, std::string_view sep)
{
    TStormRequest request;
    request.formula = input.formula;
    request.smoothed = input.smoothed;
    TStormNumbers& n = request.numbers;
    if (!input.formula) {
        n.A = ReadTypedNumber(input.texts.A, sep);
        n.b = ReadTypedNumber(input.texts.b, sep);
        n.c = ReadTypedNumber(input.texts.c, sep);
        n.n = ReadTypedNumber(input.texts.n, sep);
    }
    if (input.periods)
        request.periods = ReadPeriods(*input.periods, sep);
    else
        request.periods = {ReadTypedNumber(input.texts.P, sep)};
    n.P = request.periods.empty() ? TTypedNumber{} : request.periods.front();
    n.T = ReadTypedNumber(input.texts.T, sep);
    n.r = ReadTypedNumber(input.texts.r, sep);
    if (input.tablePeriods)
        request.tablePeriods = ReadPeriods(*input.tablePeriods, sep);
    return request;
}

TRequestedStorm StormOf(const TStormRequest& request, const TTypedNumber& P, std::string_view sep)
{
    TRequestedStorm storm{request.numbers, std::nullopt, request.smoothed};
    TStormNumbers& n = storm.numbers;
    n.P = P;
    if (!request.formula)
        return storm;
    if (P.text.empty()) {
        // No period to look up: A b c n are as unreadable as P.
        n.A = n.b = n.c = n.n = TTypedNumber{std::string(), 0, P.failure};
        return storm;
    }
    const TResolvedFormula& f =
        storm.formula.emplace(ResolveFormula(request.formula->file, request.formula->form, P.Value()));
    const std::array<std::string, 4> shown = CoefficientTexts(f, sep);
    n.A = GivenNumber(f.A, shown[0]);
    n.b = GivenNumber(f.b, shown[1]);
    n.c = GivenNumber(f.c, shown[2]);
    n.n = GivenNumber(f.n, shown[3]);
    return storm;
}

std::vector<TTypedNumber> TablePeriods(const TStormRequest& request, const TTypedNumber& P)
{
    if (!request.tablePeriods)
        return {P};
    return *request.tablePeriods;
}

std::vector<TDesignTableColumn> DesignTableColumns(const TStormRequest& request, const TTypedNumber& P,
                                                   std::string_view sep)
{
    std::vector<TDesignTableColumn> columns;
    for (const TTypedNumber& period : TablePeriods(request, P))
        columns.push_back(BuildDesignTableColumn(StormParametersOf(StormOf(request, period, sep).numbers, {})));
    return columns;
}

}  // namespace chicago
