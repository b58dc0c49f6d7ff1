#include "fit/records.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "fit/packed_input.h"
#include "platform/errors.h"
#include "storm/number_text.h"
#include "platform/threads.h"
#include "platform/usage_error.h"

namespace chicago::fit {

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kLongestLine = 1 << 16;
// No record reaches this far: a time beyond it is a typing mistake, and
// its gap would fill the memory with missing intervals.
constexpr std::int64_t kLongestSpanMinutes = std::int64_t{200} * 366 * 1440;

// Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reads 1 to `most` digits at p.
bool Digits(const char*& p, const char* end, int most, int& value)
{
    value = 0;
    int n = 0;
    while (p < end && n < most && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        ++n;
    }
    return n > 0;
}

std::string_view Trimmed(const char* b, const char* e)
{
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    if (e - b >= 2 && *b == '"' && e[-1] == '"') {
        ++b;
        --e;
    }
    return {b, static_cast<std::size_t>(e - b)};
}

// The fields of one line, at commas.
void SplitFields(const char* b, const char* e, std::vector<std::string_view>& fields)
{
    fields.clear();
    while (true) {
        const char* comma = static_cast<const char*>(std::memchr(b, ',', static_cast<std::size_t>(e - b)));
        if (comma == nullptr) {
            fields.push_back(Trimmed(b, e));
            return;
        }
        fields.push_back(Trimmed(b, comma));
        b = comma + 1;
    }
}

// Digits with at most one point and a digit somewhere ("12", "0.25",
// ".5", "3."), read into value; false for any other text.
bool PlainDecimal(std::string_view text, double& value)
{
    bool point = false, digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digit)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return error == std::errc() && end == text.data() + text.size();
}

std::string Quoted(std::string_view text)
{
    std::string q = "'";
    for (const char c : text.substr(0, 40))
        q += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return q + (text.size() > 40 ? "...'" : "'");
}

// The lines of a record, one at a time, into its intervals.
class TLineReader {
public:
    TLineReader(const std::string& label, const TRecordColumns& columns) : label_(label), columns_(columns) {}

    void Line(const char* b, const char* e)
    {
        ++line_;
        if (e > b && e[-1] == '\r')
            --e;
        if (line_ == 1 && e - b >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0)
            b += 3;
        if (Trimmed(b, e).empty())
            return;
        if (!sawHeader_) {
            sawHeader_ = true;
            if (Header(b, e))
                return;
        }
        Row(b, e);
    }

    TRecord Finish()
    {
        if (record_.lines == 0)
            throw TUsageError(label_ + " holds no rows of data");
        if (record_.lines == 1)
            throw TUsageError(label_ + " holds one row: the step is found from two or more");
        // Intensities become depths once the step is known.
        const double factor = columns_.unit == TRecordUnit::PerHour     ? record_.step / 60.0
                              : columns_.unit == TRecordUnit::PerMinute ? record_.step
                                                                         : 1.0;
        if (factor != 1.0)
            for (double& d : record_.depth)
                d *= factor;
        return std::move(record_);
    }

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw TUsageError(label_ + ", line " + std::to_string(line_) + ": " + what);
    }

    std::size_t line() const { return line_; }

private:
    // Chooses the columns; false when the first line is a row of data.
    bool Header(const char* b, const char* e)
    {
        SplitFields(b, e, fields_);
        const auto find = [&](const std::string& name) -> std::optional<std::size_t> {
            for (std::size_t i = 0; i < fields_.size(); ++i)
                if (fields_[i] == name)
                    return i;
            return std::nullopt;
        };
        const auto named = [&](const std::string& name, const char* option) {
            const std::optional<std::size_t> i = find(name);
            if (!i)
                Fail("the header has no column " + Quoted(name) + " (" + option + ")");
            return *i;
        };
        if (columns_.time.empty() && columns_.depth.empty() && fields_.size() >= 2 &&
            ParseRecordTime(fields_[0].data(), fields_[0].data() + fields_[0].size()) >= 0) {
            timeColumn_ = 0;
            depthColumn_ = 1;
            return false;
        }
        timeColumn_ = !columns_.time.empty() ? named(columns_.time, "--time-column") : find("time").value_or(0);
        depthColumn_ = !columns_.depth.empty() ? named(columns_.depth, "--depth-column")
                                                : find("depth_mm").value_or(timeColumn_ == 0 ? 1 : 0);
        if (fields_.size() < 2)
            Fail("the header names one column; a record has a time and a depth column");
        if (timeColumn_ == depthColumn_)
            Fail("the time and the depth are the same column");
        return true;
    }

    void Row(const char* b, const char* e)
    {
        SplitFields(b, e, fields_);
        const std::size_t need = std::max(timeColumn_, depthColumn_) + 1;
        if (fields_.size() < need)
            Fail("the line has " + std::to_string(fields_.size()) + " fields; its depth is in field " +
                 std::to_string(depthColumn_ + 1) + " and its time in field " + std::to_string(timeColumn_ + 1));
        const std::string_view timeText = fields_[timeColumn_];
        const std::int64_t t = ParseRecordTime(timeText.data(), timeText.data() + timeText.size());
        if (t < 0)
            Fail(Quoted(timeText) + " is not a time (YYYY-MM-DD HH:MM)");
        Place(t, timeText);
        record_.depth.push_back(Depth(fields_[depthColumn_]));
        ++record_.lines;
    }

    // Checks the time against the one before and fills a gap with missing
    // intervals.
    void Place(std::int64_t t, std::string_view timeText)
    {
        if (record_.lines == 0) {
            record_.start = t;
            previous_ = t;
            return;
        }
        const std::int64_t d = t - previous_;
        if (d == 0)
            Fail("the time " + Quoted(timeText) + " repeats the line before");
        if (d < 0)
            Fail("the time " + Quoted(timeText) + " goes back from " + TimeText(previous_));
        if (record_.step == 0) {
            if (d > 1440)
                Fail("the first two times are " + std::to_string(d) + " min apart; a record's step is at most "
                     "1440 min");
            record_.step = static_cast<int>(d);
        } else if (d % record_.step != 0 || (d < record_.step)) {
            Fail("the step changes from " + std::to_string(record_.step) + " min to " + std::to_string(d) +
                 " min at " + Quoted(timeText));
        }
        if (t - record_.start > kLongestSpanMinutes)
            Fail("the time " + Quoted(timeText) + " is more than 200 years after the record's first");
        for (std::int64_t gap = d / record_.step - 1; gap > 0; --gap) {
            record_.depth.push_back(kMissing);
            ++record_.missing;
        }
        previous_ = t;
    }

    double Depth(std::string_view text)
    {
        if (text.empty() || text == "NA" || text == "NaN") {
            ++record_.missing;
            return kMissing;
        }
        // The programs' one rule for a number (the command line's, with "."
        // for the separator), as in a fit's table. Plain decimals, nearly
        // every depth of a record, go the short way: both ways give the
        // correctly rounded double of the decimal.
        double value = 0;
        if (!PlainDecimal(text, value)) {
            try {
                value = ParseNumberText(text, ".");
            } catch (const EException&) {
                Fail("the depth " + Quoted(text) + " is not a number");
            }
        }
        if (value < 0)
            Fail("the depth " + Quoted(text) + " is negative");
        return value + 0.0;  // -0 as 0
    }

    const std::string& label_;
    const TRecordColumns& columns_;
    TRecord record_;
    std::vector<std::string_view> fields_;
    std::size_t timeColumn_ = 0, depthColumn_ = 1;
    std::size_t line_ = 0;
    std::int64_t previous_ = 0;
    bool sawHeader_ = false;
};

// The packed input read on a thread of its own, a few pieces ahead of the
// lines' reader, so that unpacking and reading the lines overlap. Where no
// thread can be had (one CPU, or none could start), Read reads the input
// itself.
class TReadAhead {
public:
    static constexpr std::size_t kPiece = 1 << 20;
    static constexpr std::size_t kPieces = 4;  // at most this many read ahead

    explicit TReadAhead(TPackedInput& input) : input_(input)
    {
        if (UsableCpuCount() < 2)
            return;
        for (std::size_t i = 0; i < kPieces; ++i)
            free_.emplace_back();
        worker_ = std::make_unique<TWorkerThreads>(2, [this](unsigned) { Produce(); });
        if (worker_->Started() == 0)
            worker_.reset();
    }

    ~TReadAhead()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (worker_)
            worker_->Join();
    }

    // Up to `size` bytes of the unpacked input; 0 at its end.
    std::size_t Read(char* into, std::size_t size)
    {
        if (!worker_) {
            const std::size_t got = input_.Read(into, size);
            bytesRead_ = input_.BytesRead();
            return got;
        }
        if (offset_ == current_.size()) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (taken_)
                free_.push_back(std::move(current_));
            changed_.notify_all();
            changed_.wait(lock, [&] { return !full_.empty() || error_; });
            if (full_.empty())
                std::rethrow_exception(error_);
            current_ = std::move(full_.front().bytes);
            bytesRead_ = full_.front().bytesRead;
            full_.pop_front();
            taken_ = true;
            offset_ = 0;
            if (current_.empty())
                return 0;
        }
        const std::size_t n = std::min(size, current_.size() - offset_);
        std::memcpy(into, current_.data() + offset_, n);
        offset_ += n;
        return n;
    }

    // The packed bytes read when the piece now read was.
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    struct TPiece {
        std::vector<char> bytes;  // empty: the end
        std::uint64_t bytesRead = 0;
    };

    void Produce()
    {
        while (true) {
            std::vector<char> piece;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return !free_.empty() || stop_; });
                if (stop_)
                    return;
                piece = std::move(free_.back());
                free_.pop_back();
            }
            std::size_t got = 0;
            std::exception_ptr error;
            try {
                piece.resize(kPiece);
                while (got < kPiece) {
                    const std::size_t n = input_.Read(piece.data() + got, kPiece - got);
                    if (n == 0)
                        break;
                    got += n;
                }
                piece.resize(got);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex_);
            if (error)
                error_ = error;
            else
                full_.push_back({std::move(piece), input_.BytesRead()});
            changed_.notify_all();
            if (error || got == 0)
                return;
        }
    }

    TPackedInput& input_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TPiece> full_;
    std::vector<std::vector<char>> free_;
    std::exception_ptr error_;
    bool stop_ = false;
    std::vector<char> current_;
    bool taken_ = false;
    std::size_t offset_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::unique_ptr<TWorkerThreads> worker_;
};

}  // namespace

namespace {
TRecord ReadRecordOnce(const std::string& path, const std::string& label, const TRecordColumns& columns,
                       const TReadProgress& progress);
}  // namespace

std::int64_t ParseRecordTime(const char* p, const char* end)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (end - p < 4 || !Digits(p, end, 4, y) || p == end || (*p != '-' && *p != '/'))
        return -1;
    const char separator = *p++;
    if (!Digits(p, end, 2, mo) || p == end || *p++ != separator || !Digits(p, end, 2, d))
        return -1;
    if (p == end || (*p != ' ' && *p != 'T'))
        return -1;
    ++p;
    if (!Digits(p, end, 2, h) || p == end || *p++ != ':' || end - p < 2 || !Digits(p, end, 2, mi))
        return -1;
    if (end - p >= 3 && p[0] == ':' && p[1] == '0' && p[2] == '0')
        p += 3;
    if (p < end && *p == 'Z')
        ++p;
    if (p != end || y < 1000 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59)
        return -1;
    return DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 1440 + h * 60 + mi;
}

TCivilDate CivilDate(std::int64_t minutes)
{
    std::int64_t z = (minutes >= 0 ? minutes : minutes - 1439) / 1440 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    TCivilDate date;
    date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (date.month <= 2));
    return date;
}

std::int64_t MinutesOfDate(int year, int month, int day)
{
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 1440;
}

std::string TimeText(std::int64_t minutes)
{
    const TCivilDate date = CivilDate(minutes);
    const std::int64_t inDay = minutes - MinutesOfDate(date.year, date.month, date.day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day,
                  static_cast<int>(inDay / 60), static_cast<int>(inDay % 60));
    return text;
}

TRecord ReadRecord(const std::string& path, const std::string& label, const TRecordColumns& columns,
                   const TReadProgress& progress)
{
    try {
        return ReadRecordOnce(path, label, columns, progress);
    } catch (const EInOutError& e) {
        throw EInOutError(e.code(), label + ": " + e.message());
    }
}

namespace {

TRecord ReadRecordOnce(const std::string& path, const std::string& label, const TRecordColumns& columns,
                       const TReadProgress& progress)
{
    TPackedInput input(path, label);
    TReadAhead ahead(input);
    TLineReader reader(label, columns);
    // A piece of the file and what is left of its last line.
    constexpr std::size_t kPiece = TReadAhead::kPiece;
    std::vector<char> buffer(kPiece + kLongestLine);
    std::size_t kept = 0;
    std::uint64_t pieces = 0;
    while (true) {
        const std::size_t got = ahead.Read(buffer.data() + kept, kPiece);
        const char* p = buffer.data();
        const char* end = buffer.data() + kept + got;
        if (got == 0) {
            if (kept > 0)
                reader.Line(p, end);
            break;
        }
        while (const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) {
            reader.Line(p, nl);
            p = nl + 1;
        }
        kept = static_cast<std::size_t>(end - p);
        if (kept >= kLongestLine)
            throw TUsageError(label + ", line " + std::to_string(reader.line() + 1) + ": the line is longer than " +
                              std::to_string(kLongestLine) + " bytes");
        std::memmove(buffer.data(), p, kept);
        if (progress && ++pieces % 8 == 0 && input.FileSize() > 0)
            progress(static_cast<double>(ahead.BytesRead()) / static_cast<double>(input.FileSize()));
    }
    return reader.Finish();
}

}  // namespace

TRecord ParseRecord(const std::string& text, const std::string& label, const TRecordColumns& columns)
{
    TLineReader reader(label, columns);
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = nl ? nl : end;
        reader.Line(p, lineEnd);
        p = nl ? nl + 1 : end;
    }
    return reader.Finish();
}

}  // namespace chicago::fit
