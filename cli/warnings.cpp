#include "cli/warnings.h"

#include <optional>
#include <ostream>

#include "export/storm_warnings.h"

namespace chicago {

namespace {

constexpr const char* kWarning = "chicago-storm-cli: warning: ";

}  // namespace

void WarnOfMmPerMinuteA(const std::string& aText, const std::string& decimalSeparator, std::ostream& err)
{
    const std::optional<TMmPerMinuteA> found = FindMmPerMinuteA(aText, decimalSeparator);
    if (!found)
        return;
    err << kWarning << "A = " << found->typed
        << " is below 100: for a formula in mm/min, i = A1(1 + c lg P)/(t + b)^n, type A = 167 × A1 = "
        << found->product << " (--a-as-typed keeps A and drops this warning)\n";
}

void WarnOfNegativeRain(const TGeneratedStorm& storm, std::ostream& err)
{
    const std::optional<TNegativeRain> found = FindNegativeRain(storm.series, storm.parameters);
    if (!found)
        return;
    err << kWarning << "the rain is negative at minute " << found->firstMinute;
    if (found->count > 1)
        err << " and " << found->count - 1 << " more of the " << found->minutes << " minutes";
    if (found->nAboveOne)
        err << " (n > 1 takes the curve below zero away from the peak)";
    err << "; models such as SWMM take negative rain without a word\n";
}

}  // namespace chicago
