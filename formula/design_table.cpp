#include "formula/design_table.h"

#include <charconv>
#include <cmath>

#include "platform/errors.h"
#include "numeric/extended.h"
#include "storm/series.h"

namespace chicago {

std::string DesignTableHeading(double P)
{
    char text[64] = {'P'};
    const auto written = std::to_chars(text + 1, text + sizeof text, P == 0 ? 0.0 : P);
    return std::string(text, written.ptr);
}

double ReportIntensity(const TStormParameters& storm, double k)
{
    using namespace ext;
    const Extended peak = Mul(static_cast<Extended>(storm.r), storm.T);
    const Extended after = Sub(1, static_cast<Extended>(storm.r));
    const TExtendedPower power(storm.n);
    const Extended minute = k;
    if (storm.r == 1 || (storm.r != 0 && minute <= peak))
        return detail::ChicagoIntensity(Sub(peak, minute), storm.r, storm.IntensityCoefficient, storm.b, storm.n,
                                        power);
    return detail::ChicagoIntensity(Sub(minute, peak), after, storm.IntensityCoefficient, storm.b, storm.n, power);
}

namespace {

// The nearest thousandth of v, exactly as the 3-decimal text of v would
// show it; an exact half (which a double rarely holds) goes away from zero.
std::int64_t Thousandths(double v)
{
    const Extended scaled = static_cast<Extended>(v) * 1000;  // exact: 64 bits hold 53 + 10
    const Extended rounded = std::round(scaled);
    if (!(std::fabs(rounded) < 9.0e18L))
        RaiseOverflow();
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

TDesignTableColumn BuildDesignTableColumn(const TStormParameters& storm)
{
    TDesignTableColumn column;
    column.heading = DesignTableHeading(storm.P);
    if (storm.DurationMinutes < 0)
        throw ERangeError();
    column.thousandths.reserve(static_cast<std::size_t>(storm.DurationMinutes));
    for (std::int32_t k = 1; k <= storm.DurationMinutes; ++k) {
        const std::int64_t v = Thousandths(ReportIntensity(storm, k));
        column.thousandths.push_back(v);
        column.total += v;
    }
    return column;
}

std::string ThousandthsText(std::int64_t thousandths)
{
    const bool negative = thousandths < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(thousandths) : static_cast<std::uint64_t>(thousandths);
    std::string fraction = std::to_string(magnitude % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 1000);
    text += '.';
    text += fraction;
    return text;
}

std::vector<std::string> DesignTableLines(const std::vector<TDesignTableColumn>& columns)
{
    std::vector<std::string> lines;
    std::size_t rows = 0;
    std::string header = "minute";
    for (const TDesignTableColumn& c : columns) {
        header += ',';
        header += c.heading;
        rows = std::max(rows, c.thousandths.size());
    }
    lines.push_back(header);
    for (std::size_t k = 0; k < rows; ++k) {
        std::string line = std::to_string(k + 1);
        for (const TDesignTableColumn& c : columns) {
            line += ',';
            if (k < c.thousandths.size())
                line += ThousandthsText(c.thousandths[k]);
        }
        lines.push_back(line);
    }
    std::string total = "total";
    for (const TDesignTableColumn& c : columns) {
        total += ',';
        total += ThousandthsText(c.total);
    }
    lines.push_back(total);
    return lines;
}

}  // namespace chicago
