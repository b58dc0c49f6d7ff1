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

double TTypedNumber::Value() const
{
    if (failure)
        std::rethrow_exception(failure);
    return value;
}

TTypedNumber ReadTypedNumber(std::string text, std::string_view sep)
{
    TTypedNumber number;
    try {
        number.value = ParseNumberText(text, sep);
    } catch (const EException&) {
        number.failure = std::current_exception();
    }
    number.text = std::move(text);
    return number;
}

TTypedNumber GivenNumber(double value, std::string text) { return TTypedNumber{std::move(text), value, nullptr}; }

TStormTexts TStormNumbers::Texts() const { return TStormTexts{A.text, b.text, c.text, n.text, P.text, T.text, r.text}; }

TStormNumbers ReadStormNumbers(const TStormTexts& t, std::string_view sep)
{
    return TStormNumbers{ReadTypedNumber(t.A, sep), ReadTypedNumber(t.b, sep), ReadTypedNumber(t.c, sep),
                         ReadTypedNumber(t.n, sep), ReadTypedNumber(t.P, sep), ReadTypedNumber(t.T, sep),
                         ReadTypedNumber(t.r, sep)};
}

TStormParameters ReadStormParameters(const TStormTexts& texts, const TUserMessage& showMessage,
                                     std::string_view sep)
{
    return StormParametersOf(ReadStormNumbers(texts, sep), showMessage);
}

TStormParameters StormParametersOf(const TStormNumbers& numbers, const TUserMessage& showMessage)
{
    TStormParameters p;
    p.A = numbers.A.Value();
    p.b = numbers.b.Value();
    p.c = numbers.c.Value();
    p.n = numbers.n.Value();
    p.P = numbers.P.Value();
    p.T = numbers.T.Value();
    p.r = numbers.r.Value();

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
