#include "cli/warnings.h"

#include <optional>
#include <ostream>
#include <string>

#include "cli/cli_messages.h"
#include "report_model/storm_warnings.h"

namespace chicago {

namespace {

constexpr const char* kProgram = "chicago-storm-cli: ";

}  // namespace

void WarnOfMmPerMinuteA(const TTypedNumber& A, const std::string& decimalSeparator, std::ostream& err)
{
    const std::optional<TMmPerMinuteA> found = FindMmPerMinuteA(A, decimalSeparator);
    if (!found)
        return;
    err << CommandLineText({"warning: A = %1 is below 100: for a formula in mm/min, i = A1(1 + c lg P)/(t + b)^n, "
                            "type A = 167 × A1 = %2 (--a-as-typed keeps A and drops this warning)",
                            {found->typed, found->product},
                            kProgram})
        << '\n';
}

void WarnOfNegativeRain(const std::optional<TNegativeRain>& found, std::ostream& err)
{
    if (!found)
        return;
    // Whole sentences, each of its own, for their translations.
    const bool more = found->count > 1, steep = found->nAboveOne;
    const char* pattern =
        more && steep ? "warning: the rain is negative at minute %1 and %2 more of the %3 minutes (n > 1 takes the "
                        "curve below zero away from the peak); models such as SWMM take negative rain without a word"
        : more        ? "warning: the rain is negative at minute %1 and %2 more of the %3 minutes; models such as "
                        "SWMM take negative rain without a word"
        : steep       ? "warning: the rain is negative at minute %1 (n > 1 takes the curve below zero away from the "
                        "peak); models such as SWMM take negative rain without a word"
                      : "warning: the rain is negative at minute %1; models such as SWMM take negative rain without a "
                        "word";
    err << CommandLineText({pattern,
                            {std::to_string(found->firstMinute), std::to_string(found->count - 1),
                             std::to_string(found->minutes)},
                            kProgram})
        << '\n';
}

}  // namespace chicago
