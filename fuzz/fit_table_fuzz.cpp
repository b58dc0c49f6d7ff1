// Fuzz target for the fitting's two table readers. The first byte chooses:
// its lowest bit the reader (the intensity table or the annual maxima), the
// next two the unit of the table or the distribution of the maxima; the
// rest is the file. A table or a TUsageError, and for the maxima the table
// of their frequency analysis or a TFitFailure: never another exception, a
// crash or a sanitizer's report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fit/fit_failure.h"
#include "fit/frequency.h"
#include "fit/table.h"
#include "platform/usage_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    using namespace chicago::fit;
    const unsigned choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if ((choice & 1) == 0) {
            using chicago::TFormulaUnit;
            constexpr TFormulaUnit kUnits[] = {TFormulaUnit::Millimetres, TFormulaUnit::MillimetresPerMinute,
                                               TFormulaUnit::LitresPerSecondHectare, TFormulaUnit::MillimetresPerMinute};
            (void)ParseTable(text, kUnits[(choice >> 1) & 3], "fuzz.csv");
        } else {
            constexpr TDistribution kDistributions[] = {TDistribution::PearsonIII, TDistribution::Gumbel,
                                                        TDistribution::Exponential, TDistribution::PearsonIII};
            const TDistribution distribution = kDistributions[(choice >> 1) & 3];
            const TAnnualMaxima maxima = ParseAnnualMaxima(text, "fuzz.csv");
            (void)TableFromMaxima(maxima, distribution, ParsePeriods(kDefaultPeriods));
            (void)FrequencyText(maxima, distribution);
        }
    } catch (const chicago::TUsageError&) {
    } catch (const TFitFailure&) {
    }
    return 0;
}
