#include "export/storm_time.h"


namespace chicago {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 (day 0) and back, by the civil-calendar algorithm
// of the proleptic Gregorian calendar.
std::int64_t DayNumber(int y, int m, int d)
{
    const std::int64_t yy = m <= 2 ? y - 1 : y;
    const std::int64_t era = yy / 400;
    const std::int64_t yoe = yy - era * 400;
    const std::int64_t mp = (m + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // 0001-01-01 is day 0
}

void FromDayNumber(std::int64_t n, int& y, int& m, int& d)
{
    n += 306;
    const std::int64_t era = n / 146097;
    const std::int64_t doe = n - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Exactly `width` ASCII digits at text[at...].
bool Digits(std::string_view text, std::size_t at, std::size_t width, int& value)
{
    if (at + width > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<TStormTime> ParseStormTime(std::string_view text)
{
    TStormTime t;
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':')
        return std::nullopt;
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
        !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute))
        return std::nullopt;
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59)
        return std::nullopt;
    return t;
}

std::optional<TStormTime> AddMinutes(const TStormTime& start, std::int64_t minutes)
{
    const std::int64_t total =
        (DayNumber(start.year, start.month, start.day) * 24 + start.hour) * 60 + start.minute + minutes;
    if (total < 0 || total >= DayNumber(10000, 1, 1) * 24 * 60)
        return std::nullopt;
    TStormTime t;
    FromDayNumber(total / (24 * 60), t.year, t.month, t.day);
    t.hour = static_cast<int>(total / 60 % 24);
    t.minute = static_cast<int>(total % 60);
    return t;
}

namespace {

// value (0 .. 10^width - 1) as exactly `width` digits, leading zeros kept.
char* Padded(char* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

}  // namespace

char* SwmmDateTimeTo(char* out, const TStormTime& t)
{
    out = Padded(out, t.month, 2);
    *out++ = '/';
    out = Padded(out, t.day, 2);
    *out++ = '/';
    out = Padded(out, t.year, 4);
    *out++ = ' ';
    out = Padded(out, t.hour, 2);
    *out++ = ':';
    return Padded(out, t.minute, 2);
}

char* IsoDateTimeTo(char* out, const TStormTime& t)
{
    out = Padded(out, t.year, 4);
    *out++ = '-';
    out = Padded(out, t.month, 2);
    *out++ = '-';
    out = Padded(out, t.day, 2);
    *out++ = 'T';
    out = Padded(out, t.hour, 2);
    *out++ = ':';
    return Padded(out, t.minute, 2);
}

std::string SwmmDateTime(const TStormTime& t)
{
    char text[kStormTimeLength];
    return std::string(text, SwmmDateTimeTo(text, t));
}

std::string IsoDateTime(const TStormTime& t)
{
    char text[kStormTimeLength];
    return std::string(text, IsoDateTimeTo(text, t));
}

}  // namespace chicago
