// A rain gauge's record: the depth that fell in each interval of one fixed
// step, from a CSV of time and depth, plain or packed (fit/packed_input.h).
//
// The file: a header line naming the columns, then one line an interval,
// its start time (YYYY-MM-DD HH:MM, a T in place of the space, seconds :00
// and a final Z allowed) and its depth in mm (or, with --unit mm/h, its
// intensity, depth = i·step/60). The step is the difference of the first two
// times; every later time must follow its predecessor by a whole number of
// steps. A time that repeats or goes back, a change of step, a negative
// depth or one that is no number (by the programs' one rule for a number,
// storm/number_text.h) is a TUsageError naming the file and the line. An
// empty field, NA or NaN is a missing value, and so is every interval of a
// gap between two times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace chicago::fit {

enum class TRecordUnit { Depth, PerHour, PerMinute };  // mm, mm/h, mm/min

struct TRecordColumns {
    std::string time;   // empty: "time" where the header has it, else the first column
    std::string depth;  // empty: "depth_mm" where the header has it, else the second
    TRecordUnit unit = TRecordUnit::Depth;
};

struct TRecord {
    std::int64_t start = 0;     // the first interval's start, minutes since 1970-01-01 00:00 of the file's clock
    int step = 0;               // minutes
    std::vector<double> depth;  // mm in each interval; NaN where missing
    std::size_t missing = 0;    // intervals missing, gaps included
    std::size_t lines = 0;      // lines of data read
};

// Called now and then while reading, with the share of the file read (0..1).
using TReadProgress = std::function<void(double)>;

// Reads the record of `path`; `label` names it in the messages ("--records
// 'r.csv'"). At least two rows are needed to find the step. A failure of
// the system to open or read it is an EInOutError whose message begins
// with the label.
TRecord ReadRecord(const std::string& path, const std::string& label, const TRecordColumns& columns,
                   const TReadProgress& progress = {});

// The same from text in memory, for tests and for the line reader's rules.
TRecord ParseRecord(const std::string& text, const std::string& label, const TRecordColumns& columns);

// Minutes since 1970-01-01 00:00 of a time text, or -1 when it is not one.
std::int64_t ParseRecordTime(const char* begin, const char* end);

// The calendar of a minute count: year, month (1-12), day, and the minutes
// since 1970-01-01 00:00 of a date's midnight.
struct TCivilDate {
    int year = 1970, month = 1, day = 1;
};
TCivilDate CivilDate(std::int64_t minutes);
std::int64_t MinutesOfDate(int year, int month, int day);

// "YYYY-MM-DD HH:MM" of a minute count.
std::string TimeText(std::int64_t minutes);

}  // namespace chicago::fit
