#include "export/export_numbers.h"

#include <charconv>
#include <cmath>

#include "platform/errors.h"

namespace chicago {

char* RoundTripNumberTo(char* out, double v)
{
    if (v == 0)
        v = 0;  // no "-0"
    constexpr std::ptrdiff_t kPlainLimit = 24;
    const std::to_chars_result plain = std::to_chars(out, out + kPlainLimit, v, std::chars_format::fixed);
    if (plain.ec == std::errc())
        return plain.ptr;
    return std::to_chars(out, out + kRoundTripMaxLength, v).ptr;
}

std::string RoundTripNumber(double v)
{
    char text[kRoundTripMaxLength];
    return std::string(text, RoundTripNumberTo(text, v));
}

char* IntegerTo(char* out, std::int64_t value) { return std::to_chars(out, out + kIntegerMaxLength, value).ptr; }

double IntensityPerHour(double mmPerMinute)
{
    const double perHour = mmPerMinute * 60.0;
    if (std::isinf(perHour))
        throw EOverflow();
    return perHour;
}

char* RowTimeTo(char* out, const TExportRows& rows, std::size_t k, char* (*format)(char*, const TStormTime&))
{
    return format(out, *AddMinutes(*rows.settings().start, rows.StartMinute(k)));
}

}  // namespace chicago
