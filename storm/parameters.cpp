#include "storm/parameters.h"

#include <limits>

#include "platform/errors.h"
#include "numeric/extended.h"
#include "storm/number_text.h"

namespace chicago {

namespace {

std::int32_t ToInt32(std::int64_t v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw ERangeError();
    return static_cast<std::int32_t>(v);
}

}  // namespace

TStormParameters ReadStormParameters(const TStormTexts& texts, const TUserMessage& showMessage,
                                     std::string_view sep)
{
    TStormParameters p;
    p.A = ParseNumberText(texts.A, sep);
    p.b = ParseNumberText(texts.b, sep);
    p.c = ParseNumberText(texts.c, sep);
    p.n = ParseNumberText(texts.n, sep);
    p.P = ParseNumberText(texts.P, sep);
    p.T = ParseNumberText(texts.T, sep);
    p.r = ParseNumberText(texts.r, sep);

    if (p.r < 0 || p.r > 1) {
        if (showMessage)
            showMessage(std::string(kPeakRatioOutOfRange));
        throw EAbort();
    }

    using namespace ext;
    const Extended lgP = Lg(p.P);
    p.IntensityCoefficient = StoreDouble(Div(Mul(Add(Mul(lgP, p.c), 1.0L), p.A), static_cast<long double>(kLitresPerHectareSecondInMmPerMinute)));
    p.PeakIndex = ToInt32(RoundToInt64(Mul(static_cast<Extended>(p.r), p.T)));
    p.DurationMinutes = ToInt32(RoundToInt64(p.T));
    return p;
}

}  // namespace chicago
