#include "export/export_numbers.h"

#include <charconv>
#include <cmath>

#include "platform/errors.h"

namespace chicago {

std::string RoundTripNumber(double v)
{
    if (v == 0)
        v = 0;  // no "-0"
    char text[64];
    constexpr std::ptrdiff_t kPlainLimit = 24;
    std::to_chars_result written = std::to_chars(text, text + kPlainLimit, v, std::chars_format::fixed);
    if (written.ec != std::errc())
        written = std::to_chars(text, text + sizeof text, v);
    return std::string(text, written.ptr);
}

double IntensityPerHour(double mmPerMinute)
{
    const double perHour = mmPerMinute * 60.0;
    if (std::isinf(perHour))
        throw EOverflow();
    return perHour;
}

std::string RowTime(const TExportRows& rows, std::size_t k, std::string (*format)(const TStormTime&))
{
    // The whole storm was checked to end inside the calendar.
    return format(*AddMinutes(*rows.settings().start, rows.StartMinute(k)));
}

}  // namespace chicago
