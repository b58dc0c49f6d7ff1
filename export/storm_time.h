// The clock time of a dated storm: the start the user gives and the
// minutes counted from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chicago {

// A minute of the proleptic Gregorian calendar, years 1 to 9999.
struct TStormTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// "YYYY-MM-DD HH:MM" (or with "T" between date and time), a real date and
// a time from 00:00 to 23:59; nothing else.
std::optional<TStormTime> ParseStormTime(std::string_view text);

// The time `minutes` after start; empty when that leaves the year 9999.
std::optional<TStormTime> AddMinutes(const TStormTime& start, std::int64_t minutes);

// Room for either text below.
inline constexpr std::size_t kStormTimeLength = 16;

// "MM/DD/YYYY HH:MM", the date and time of a SWMM time-series line.
std::string SwmmDateTime(const TStormTime& t);
char* SwmmDateTimeTo(char* out, const TStormTime& t);  // writes it at out, returns the end

// "YYYY-MM-DDTHH:MM", ISO 8601, as pandas and spreadsheets read it.
std::string IsoDateTime(const TStormTime& t);
char* IsoDateTimeTo(char* out, const TStormTime& t);

}  // namespace chicago
