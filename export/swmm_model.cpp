#include "export/swmm_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "export/export_numbers.h"
#include "export/swmm_writer.h"
#include "platform/usage_error.h"
#include "platform/mapped_file.h"
#include "storm/four_decimals.h"

namespace chicago {

namespace {

// The engine's section words, in its order: a heading is the first word
// its token starts with.
constexpr const char* kSectionWords[] = {
    "[TITLE",      "[OPTION",   "[FILE",      "[RAINGAGE",   "[TEMPERATURE", "[EVAP",        "[SUBCATCHMENT",
    "[SUBAREA",    "[INFIL",    "[AQUIFER",   "[GROUNDWATER", "[SNOWPACK",   "[JUNC",        "[OUTFALL",
    "[STORAGE",    "[DIVIDER",  "[CONDUIT",   "[PUMP",       "[ORIFICE",     "[WEIR",        "[OUTLET",
    "[XSECT",      "[TRANSECT", "[LOSS",      "[CONTROL",    "[POLLUT",      "[LANDUSE",     "[BUILDUP",
    "[WASHOFF",    "[COVERAGE", "[INFLOW",    "[DWF",        "[PATTERN",     "[RDII",        "[HYDROGRAPH",
    "[LOADING",    "[TREATMENT", "[CURVE",    "[TIMESERIES", "[REPORT",      "[COORDINATE",  "[VERTICES",
    "[POLYGON",    "[LABEL",    "[SYMBOL",    "[BACKDROP",   "[TAG",         "[PROFILE",     "[MAP",
    "[LID_CONTROL", "[LID_USAGE", "[GWF",     "[ADJUSTMENT", "[EVENT",       "[STREET",      "[INLET_USAGE",
    "[INLET",
};

constexpr char kOptions[] = "[OPTION";
constexpr char kRaingages[] = "[RAINGAGE";
constexpr char kTimeseries[] = "[TIMESERIES";
constexpr char kSymbols[] = "[SYMBOL";

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The engine's keyword rule: text starts with word, in any case.
bool StartsWithWord(std::string_view text, std::string_view word)
{
    if (word.empty() || text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(text[i]) != Upper(word[i]))
            return false;
    return true;
}

// Object names: equal without case.
bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithWord(a, b); }

struct TToken {
    std::string_view text;         // without its quotes
    std::size_t begin = 0, end = 0;  // in the line, quotes included
};

// The engine's tokens of a line: everything from the first ';' on is a
// comment; tokens are split at spaces, tabs, CR and LF; a token that starts
// with '"' runs to the next '"'. At most 40, as the engine reads.
std::vector<TToken> Tokens(std::string_view line)
{
    std::vector<TToken> tokens;
    const std::size_t comment = line.find(';');
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    std::size_t i = 0;
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < line.size() && tokens.size() < 40) {
        if (separator(line[i])) {
            ++i;
            continue;
        }
        TToken token;
        token.begin = i;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            const std::size_t stop = close == std::string_view::npos ? line.size() : close;
            token.text = line.substr(i + 1, stop - i - 1);
            token.end = close == std::string_view::npos ? stop : stop + 1;
        } else {
            std::size_t j = i;
            while (j < line.size() && !separator(line[j]))
                ++j;
            token.text = line.substr(i, j - i);
            token.end = j;
        }
        i = token.end;
        tokens.push_back(token);
    }
    return tokens;
}

// The first token of a line, cheaply: the heading test of every line.
std::string_view FirstWord(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
        ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != ';')
        ++j;
    return line.substr(i, j - i);
}

// A name looked for in a long text without case (Boyer-Moore-Horspool on
// the upper-case bytes): a series' lines among many others.
class TNameSearch {
public:
    explicit TNameSearch(std::string_view name) : name_(name)
    {
        std::fill(std::begin(skip_), std::end(skip_), name.size());
        for (std::size_t i = 0; i + 1 < name.size(); ++i)
            skip_[static_cast<unsigned char>(Upper(name[i]))] = name.size() - 1 - i;
    }
    // Where the name next stands in text from `from` to `to`; `to` when nowhere.
    std::size_t Next(std::string_view text, std::size_t from, std::size_t to) const
    {
        const std::size_t n = name_.size();
        if (n == 0)
            return to;
        for (std::size_t at = from; at + n <= to;) {
            const char last = Upper(text[at + n - 1]);
            if (last == Upper(name_[n - 1]) && StartsWithWord(text.substr(at, n), name_))
                return at;
            at += skip_[static_cast<unsigned char>(last)];
        }
        return to;
    }

private:
    std::string_view name_;
    std::size_t skip_[256];
};

// A line of the file: its bytes without the line end, where the next begins.
struct TLine {
    std::size_t begin = 0, end = 0, next = 0;
    std::size_t number = 0;
};

// The lines from `begin` to `end` of text, the first numbered `number`.
template <class TVisit> void EachLine(std::string_view text, std::size_t begin, std::size_t end,
                                      std::size_t number, TVisit visit)
{
    while (begin < end) {
        const void* found = std::memchr(text.data() + begin, '\n', end - begin);
        const std::size_t newline = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : end;
        TLine line{begin, newline, found ? newline + 1 : end, number++};
        if (line.end > line.begin && text[line.end - 1] == '\r')
            --line.end;
        if (!visit(line))
            return;
        begin = line.next;
    }
}

std::string LineName(std::size_t number) { return std::to_string(number); }

TUsageError Refusal(const std::string& path, std::string pattern, std::vector<std::string> args)
{
    return TUsageError(TMessage(std::move(pattern), std::move(args), path + ": "));
}

// A time of the engine: decimal hours (as `decimalUnit` seconds), or
// H:MM or H:MM:SS; seconds, or -1 when it is none.
std::int64_t TimeSeconds(std::string_view text, double decimalUnit)
{
    const std::string s(text);
    char* stop = nullptr;
    const double decimal = std::strtod(s.c_str(), &stop);
    if (!s.empty() && *stop == '\0')
        return std::isfinite(decimal) ? static_cast<std::int64_t>(std::floor(decimal * decimalUnit + 0.5)) : -1;
    long long part[3] = {0, 0, 0};
    std::size_t parts = 0;
    std::size_t i = 0;
    while (parts < 3) {
        std::size_t j = i;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j;
        if (j == i || j - i > 9)
            return -1;
        part[parts++] = std::atoll(s.substr(i, j - i).c_str());
        if (j == s.size())
            break;
        if (s[j] != ':')
            return -1;
        i = j + 1;
    }
    if (parts < 2)
        return -1;
    return part[0] * 3600 + part[1] * 60 + part[2];
}

// "H:MM" or "H:MM:SS" of seconds, as the reports write a time.
std::string ClockText(std::int64_t seconds, bool withSeconds)
{
    std::string text = std::to_string(seconds / 3600) + ":";
    const auto two = [&](std::int64_t v) {
        text += static_cast<char>('0' + v / 10);
        text += static_cast<char>('0' + v % 10);
    };
    two(seconds / 60 % 60);
    if (withSeconds) {
        text += ':';
        two(seconds % 60);
    }
    return text;
}

std::string TwoDigits(int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; }

// "HH:MM:SS", as SWMM's own editor writes a time step.
std::string StepText(std::int64_t seconds)
{
    const std::string clock = ClockText(seconds, true);
    return seconds < 36000 ? "0" + clock : clock;
}

std::string OptionDate(const TStormTime& t)
{
    return TwoDigits(t.month) + "/" + TwoDigits(t.day) + "/" + std::to_string(t.year);
}

std::string OptionTime(const TStormTime& t) { return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":00"; }

// "M/D/YYYY" (or with '-'), the engine's default date order.
std::optional<TStormTime> ReadOptionDate(std::string_view text)
{
    int part[3] = {0, 0, 0};
    std::size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        std::size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 4)
            ++j;
        if (j == i)
            return std::nullopt;
        part[k] = std::atoi(std::string(text.substr(i, j - i)).c_str());
        if (k < 2 && (j >= text.size() || (text[j] != '/' && text[j] != '-')))
            return std::nullopt;
        i = j + 1;
        if (k == 2 && j != text.size())
            return std::nullopt;
    }
    TStormTime t{part[2], part[0], part[1], 0, 0};
    // A real date: adding nothing checks it through the calendar.
    const std::optional<TStormTime> same = AddMinutes(t, 0);
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || !same || same->day != t.day)
        return std::nullopt;
    return t;
}

}  // namespace

TMessage ModelNameProblem(std::string_view name)
{
    TMessage problem = SwmmNameProblem(name);
    if (problem.empty() && name.front() == '[')
        problem = TMessage("a SWMM name must not begin with '[': the engine reads the line as a section heading");
    return problem;
}

TModelStorm ModelStormOf(const TExportRows& rows, std::string name, std::string gage)
{
    TModelStorm storm{std::move(name), std::move(gage), rows.RowMinutes(), {}, rows.settings().start};
    storm.mmPerHour.reserve(rows.size());
    for (const double v : rows.Intensity())
        storm.mmPerHour.push_back(IntensityPerHour(v));
    return storm;
}

TSwmmModel::TSwmmModel(std::string path, std::string text) : path_(std::move(path))
{
    auto owned = std::make_shared<const std::string>(std::move(text));
    text_ = *owned;
    owner_ = std::move(owned);
    Read();
}

TSwmmModel::TSwmmModel(std::string path, std::shared_ptr<const TMappedFile> file)
    : path_(std::move(path)), owner_(file), text_(file->Bytes())
{
    Read();
}

void TSwmmModel::Read()
{
    if (std::memchr(text_.data(), '\0', text_.size()))
        throw Refusal(path_, "not a SWMM input file: it holds NUL bytes", {});
    const std::size_t firstNewline = text_.find('\n');
    lineEnd_ = firstNewline != std::string::npos && firstNewline > 0 && text_[firstNewline - 1] == '\r' ? "\r\n"
               : firstNewline != std::string::npos                                                  ? "\n"
                                                                                                    : "\r\n";
    // The headings: each '[' that only blanks precede on its line. A model
    // of many megabytes is mostly numbers, so this looks at little but its
    // '[' and counts its line ends once.
    for (std::size_t at = text_.find('['); at != std::string_view::npos; at = text_.find('[', at + 1)) {
        std::size_t start = at;
        while (start > 0 && (text_[start - 1] == ' ' || text_[start - 1] == '\t' || text_[start - 1] == '\r'))
            --start;
        if (start > 0 && text_[start - 1] != '\n')
            continue;
        const std::size_t nl = text_.find('\n', at);
        if (!sections_.empty())
            sections_.back().end = start;
        TSection section;
        section.heading = std::string(FirstWord(text_.substr(at, (nl == std::string_view::npos ? text_.size() : nl) - at)));
        for (const char* word : kSectionWords)
            if (StartsWithWord(section.heading, word)) {
                section.word = word;
                break;
            }
        section.begin = nl == std::string_view::npos ? text_.size() : nl + 1;
        section.end = text_.size();
        section.headingLine = 0;
        sections_.push_back(std::move(section));
    }
    std::size_t dataBeforeHeading = 0;
    const std::size_t firstHeading = sections_.empty() ? text_.size() : sections_.front().begin;
    EachLine(text_, 0, firstHeading, 1, [&](const TLine& l) {
        if (!sections_.empty() && l.next == firstHeading)
            return false;  // the heading's own line
        if (!FirstWord(text_.substr(l.begin, l.end - l.begin)).empty())
            dataBeforeHeading = l.number;
        return !dataBeforeHeading;
    });
    if (dataBeforeHeading)
        throw Refusal(path_, "not a SWMM input file: line %1 stands before any [SECTION] heading",
                      {LineName(dataBeforeHeading)});
    if (std::none_of(sections_.begin(), sections_.end(), [](const TSection& s) { return !s.word.empty(); }))
        throw Refusal(path_, "not a SWMM input file: it has no [SECTION] heading that SWMM knows", {});
}

std::size_t TSwmmModel::HeadingLine(const TSection& section) const
{
    if (!section.headingLine) {
        std::size_t lines = 1;
        const std::size_t heading = text_.rfind('\n', section.begin >= 2 ? section.begin - 2 : 0);
        const std::size_t end = heading == std::string_view::npos || section.begin < 2 ? 0 : heading + 1;
        for (std::size_t i = 0; i < end; ++i)
            lines += text_[i] == '\n';
        section.headingLine = lines;
    }
    return section.headingLine;
}

const TSwmmModel::TSection* TSwmmModel::Find(std::string_view word, std::size_t from) const
{
    for (std::size_t i = from; i < sections_.size(); ++i)
        if (sections_[i].word == word)
            return &sections_[i];
    return nullptr;
}

// What an edit changes, gathered before any of it is written: each change
// a replacement of bytes of the model, in the order of the file.
class TModelEditor {
public:
    TModelEditor(const TSwmmModel& model, const TModelEdit& edit) : m_(model), edit_(edit) {}

    TModelResult Run();

    // The lines of each section with the engine's word, in order.
    template <class TVisit> void EachLineOf(std::string_view word, TVisit visit) const
    {
        for (const TSwmmModel::TSection& s : m_.sections_)
            if (s.word == word) {
                bool more = true;
                EachLine(m_.text_, s.begin, s.end, m_.HeadingLine(s) + 1, [&](const TLine& line) {
                    more = visit(line, Tokens(View(line)));
                    return more;
                });
                if (!more)
                    return;
            }
    }
    // The lines of the sections with the engine's word whose first token
    // is name (in any case), without line numbers: for the sections of
    // many lines ([TIMESERIES]), the name looked for rather than every line
    // read; a line whose first token is quoted is read token by token.
    template <class TVisit> void EachLineNamed(std::string_view word, std::string_view name, TVisit visit) const
    {
        const TNameSearch search(name);
        std::vector<TLine> found;
        for (const TSwmmModel::TSection& s : m_.sections_) {
            if (s.word != word)
                continue;
            const std::string_view text = m_.text_;
            for (std::size_t p = search.Next(text, s.begin, s.end); p < s.end; p = search.Next(text, p + 1, s.end)) {
                std::size_t begin = p;
                while (begin > s.begin && (text[begin - 1] == ' ' || text[begin - 1] == '\t'))
                    --begin;
                if (begin > s.begin && text[begin - 1] != '\n')
                    continue;
                EachLine(text, begin, s.end, 0, [&](const TLine& line) {
                    if (SameName(FirstWord(View(line)), name))
                        found.push_back(line);
                    return false;
                });
            }
            // Quoted names, which the search above does not see at a line's start.
            for (std::size_t q = text.find('"', s.begin); q < s.end; q = text.find('"', q + 1)) {
                std::size_t begin = q;
                while (begin > s.begin && (text[begin - 1] == ' ' || text[begin - 1] == '\t'))
                    --begin;
                if (begin > s.begin && text[begin - 1] != '\n')
                    continue;
                EachLine(text, begin, s.end, 0, [&](const TLine& line) {
                    const std::vector<TToken> t = Tokens(View(line));
                    if (!t.empty() && SameName(t[0].text, name))
                        found.push_back(line);
                    return false;
                });
            }
        }
        std::sort(found.begin(), found.end(), [](const TLine& a, const TLine& b) { return a.begin < b.begin; });
        for (const TLine& line : found)
            visit(line);
    }
    // The same with each line's first token alone, and no line numbers: for
    // the sections of many lines ([TIMESERIES]).
    template <class TVisit> void EachFirstTokenOf(std::string_view word, TVisit visit) const
    {
        for (const TSwmmModel::TSection& s : m_.sections_)
            if (s.word == word)
                EachLine(m_.text_, s.begin, s.end, 0, [&](const TLine& line) {
                    const std::string_view first = FirstWord(View(line));
                    if (first.empty() || first.front() != '"')
                        return visit(line, first);
                    const std::vector<TToken> t = Tokens(View(line));
                    return visit(line, t.empty() ? std::string_view() : t[0].text);
                });
    }
    std::string_view View(const TLine& line) const
    {
        return std::string_view(m_.text_).substr(line.begin, line.end - line.begin);
    }
    std::vector<TSwmmGage> Gages() const;
    TRainUnits Units() const;

private:
    struct TSplice {
        std::size_t begin, end;
        std::string text;
    };
    struct TOption {
        std::string key;
        std::string value;
    };

    void CheckNames() const;
    void CheckGages(const std::vector<TSwmmGage>& gages) const;
    void WriteSeries(const TModelStorm& storm);
    void SetGage(const TModelStorm& storm, const std::vector<TSwmmGage>& gages);
    void SetOptions();
    void SetOption(const std::string& key, const std::string& value, std::vector<std::string>& added);
    std::int64_t OptionSeconds(std::string_view key, double decimalUnit, std::int64_t absent) const;
    std::string SeriesLines(const TModelStorm& storm) const;
    TStormTime ModelStart() const;
    // Where new lines of a section go: after its last line that is not
    // blank; with a line end first where that line has none. A section
    // the model lacks is added at the end of the file.
    void Append(std::string_view word, const char* heading, std::string lines);
    std::string Where(std::string_view section, std::size_t line) const
    {
        return std::string(section) + "] line " + LineName(line);
    }
    void Change(std::string pattern, std::vector<std::string> args)
    {
        changes_.push_back(TMessage(std::move(pattern), std::move(args), m_.path_ + ": "));
    }
    double ToUnits(double mmPerHour) const
    {
        return units_ == TRainUnits::InchesPerHour ? mmPerHour / 25.4 : mmPerHour;
    }
    const char* UnitName() const { return units_ == TRainUnits::InchesPerHour ? "in/h" : "mm/h"; }

    const TSwmmModel& m_;
    const TModelEdit& edit_;
    TRainUnits units_ = TRainUnits::InchesPerHour;
    std::vector<TSplice> splices_;
    std::vector<TMessage> changes_;
    std::vector<std::pair<std::string, std::string>> appended_;  // word, lines for a section the model lacks
};

TRainUnits TModelEditor::Units() const
{
    // The last FLOW_UNITS counts, as the engine reads them one after another.
    std::optional<std::string> units;
    std::size_t where = 0;
    EachLineOf(kOptions, [&](const TLine& line, const std::vector<TToken>& t) {
        if (t.size() >= 2 && StartsWithWord(t[0].text, "FLOW_UNITS")) {
            units = std::string(t[1].text);
            where = line.number;
        }
        return true;
    });
    if (!units)
        return TRainUnits::InchesPerHour;
    for (const char* us : {"CFS", "GPM", "MGD"})
        if (StartsWithWord(*units, us))
            return TRainUnits::InchesPerHour;
    for (const char* metric : {"CMS", "LPS", "MLD"})
        if (StartsWithWord(*units, metric))
            return TRainUnits::MillimetresPerHour;
    throw Refusal(m_.path_, "[OPTIONS] line %1: FLOW_UNITS %2 is none that SWMM knows (CFS, GPM, MGD, CMS, LPS, MLD)",
                  {LineName(where), *units});
}

std::vector<TSwmmGage> TModelEditor::Gages() const
{
    std::vector<TSwmmGage> gages;
    EachLineOf(kRaingages, [&](const TLine& line, const std::vector<TToken>& t) {
        if (t.empty())
            return true;
        TSwmmGage gage;
        gage.name = std::string(t[0].text);
        gage.line = line.number;
        if (t.size() > 1)
            gage.format = std::string(t[1].text);
        if (t.size() > 2)
            gage.interval = std::string(t[2].text);
        if (t.size() > 4)
            gage.source = std::string(t[4].text);
        if (t.size() > 5)
            gage.reads = std::string(t[5].text);
        gages.push_back(std::move(gage));
        return true;
    });
    return gages;
}

void TModelEditor::CheckNames() const
{
    for (const TModelStorm& storm : edit_.storms) {
        TMessage problem = ModelNameProblem(storm.name);
        if (!problem.empty())
            throw TUsageError(problem.About("--swmm-name " + storm.name));
        problem = storm.gage.empty() ? TMessage() : ModelNameProblem(storm.gage);
        if (!problem.empty())
            throw TUsageError(problem.About("--gage " + storm.gage));
    }
    if (!m_.Find(kRaingages))
        throw Refusal(m_.path_, "the model has no [RAINGAGES] section for the gage %1", {edit_.storms.front().gage});
}

// What the engine refuses of the gages the edit sets and of the others
// that read its series.
void TModelEditor::CheckGages(const std::vector<TSwmmGage>& gages) const
{
    for (const TModelStorm& storm : edit_.storms) {
        const std::string interval = SwmmTime(storm.rowMinutes);
        for (const TSwmmGage& g : gages) {
            const bool mine = SameName(g.name, storm.gage);
            const bool set = std::any_of(edit_.storms.begin(), edit_.storms.end(),
                                         [&](const TModelStorm& s) { return !s.gage.empty() && SameName(g.name, s.gage); });
            if (mine && StartsWithWord(g.source, "FILE") && !edit_.forceSeries)
                throw Refusal(m_.path_,
                              "[RAINGAGES] line %1: gage %2 reads the rain file %3, not a time series "
                              "(--force-series sets it to the series %4)",
                              {LineName(g.line), g.name, g.reads, storm.name});
            if (set || !StartsWithWord(g.source, "TIMESERIES") || !SameName(g.reads, storm.name))
                continue;
            if (!StartsWithWord(g.format, "INTENSITY"))
                throw Refusal(m_.path_,
                              "[RAINGAGES] line %1: gage %2 reads the series %3 as %4; the storm is INTENSITY, "
                              "and SWMM refuses one series read in two formats",
                              {LineName(g.line), g.name, storm.name, g.format});
            if (TimeSeconds(g.interval, 3600) != storm.rowMinutes * 60)
                throw Refusal(m_.path_,
                              "[RAINGAGES] line %1: gage %2 reads the series %3 every %4, but its values are %5 apart",
                              {LineName(g.line), g.name, storm.name, g.interval, interval});
        }
    }
}

std::string TModelEditor::SeriesLines(const TModelStorm& storm) const
{
    std::string lines;
    lines.reserve(storm.mmPerHour.size() * (storm.name.size() + 24));
    char buffer[kStormTimeLength + kSwmmTimeMaxLength + kRoundTripMaxLength + 4];
    for (std::size_t k = 0; k < storm.mmPerHour.size(); ++k) {
        const std::int64_t minute = static_cast<std::int64_t>(k) * storm.rowMinutes;
        char* out = buffer;
        if (storm.start)
            out = SwmmDateTimeTo(out, *AddMinutes(*storm.start, minute));
        else
            out = SwmmTimeTo(out, minute);
        *out++ = ' ';
        out = RoundTripNumberTo(out, ToUnits(storm.mmPerHour[k]));
        lines += storm.name;
        lines += ' ';
        lines.append(buffer, out);
        lines += m_.lineEnd_;
    }
    return lines;
}

void TModelEditor::Append(std::string_view word, const char* heading, std::string lines)
{
    const TSwmmModel::TSection* last = nullptr;
    for (const TSwmmModel::TSection& s : m_.sections_)
        if (s.word == word)
            last = &s;
    if (!last) {
        for (auto& [w, pending] : appended_)
            if (w == word) {
                pending += lines;
                return;
            }
        appended_.emplace_back(std::string(word), std::string(heading) + m_.lineEnd_ + lines);
        return;
    }
    // Back from the section's end to its last line that is not blank.
    std::size_t at = last->begin;
    bool ended = true;
    for (std::size_t end = last->end; end > last->begin;) {
        // The line that ends at end: its content up to stop, its line end after.
        const std::size_t stop = m_.text_[end - 1] == '\n' ? end - 1 : end;
        const std::size_t nl = stop == 0 ? std::string_view::npos : m_.text_.rfind('\n', stop - 1);
        const std::size_t begin = nl == std::string_view::npos || nl < last->begin ? last->begin : nl + 1;
        if (!FirstWord(m_.text_.substr(begin, stop - begin)).empty()) {
            at = end;
            ended = stop < end;
            break;
        }
        end = begin;
    }
    if (at == last->begin && last->begin == m_.text_.size() && m_.text_.size() &&
        m_.text_.back() != '\n')
        ended = false;  // a heading on the file's last line, without a line end
    splices_.push_back({at, at, (ended ? std::string() : m_.lineEnd_) + lines});
}

void TModelEditor::WriteSeries(const TModelStorm& storm)
{
    std::optional<std::size_t> first;
    std::size_t replaced = 0;
    EachLineNamed(kTimeseries, storm.name, [&](const TLine& line) {
        if (!first)
            first = splices_.size();
        splices_.push_back({line.begin, line.next, {}});
        ++replaced;
    });
    std::string lines = SeriesLines(storm);
    const std::string every = SwmmTime(storm.rowMinutes);
    const std::string count = std::to_string(storm.mmPerHour.size());
    if (first) {
        splices_[*first].text = std::move(lines);
        Change("[TIMESERIES] %1 replaced (%2 lines): %3 values every %4, in %5",
               {storm.name, std::to_string(replaced), count, every, UnitName()});
    } else {
        Append(kTimeseries, "[TIMESERIES]", std::move(lines));
        Change("[TIMESERIES] %1 written: %2 values every %3, in %4", {storm.name, count, every, UnitName()});
    }
}

void TModelEditor::SetGage(const TModelStorm& storm, const std::vector<TSwmmGage>& gages)
{
    const std::string interval = SwmmTime(storm.rowMinutes);
    const std::string setting = std::string("INTENSITY ") + interval + " (" + UnitName() + "), TIMESERIES " + storm.name;
    const auto found = std::find_if(gages.begin(), gages.end(), [&](const TSwmmGage& g) { return SameName(g.name, storm.gage); });
    if (found == gages.end()) {
        Append(kRaingages, "[RAINGAGES]", storm.gage + " INTENSITY " + interval + " 1.0 TIMESERIES " + storm.name + m_.lineEnd_);
        Change("[RAINGAGES] %1 added: %2", {storm.gage, setting});
        if (edit_.gageX && edit_.gageY) {
            Append(kSymbols, "[SYMBOLS]", storm.gage + " " + *edit_.gageX + " " + *edit_.gageY + m_.lineEnd_);
            Change("[SYMBOLS] %1 placed at %2, %3", {storm.gage, *edit_.gageX, *edit_.gageY});
        }
        return;
    }
    EachLineOf(kRaingages, [&](const TLine& line, const std::vector<TToken>& t) {
        if (line.number != found->line)
            return true;
        const std::string_view text = View(line);
        std::string now;
        if (t.size() < 4) {
            now = storm.gage + " INTENSITY " + interval + " 1.0 TIMESERIES " + storm.name;
        } else {
            // The name and the snow-catch factor stay as written, with the
            // spaces between the fields; the source is the series alone.
            now = std::string(text.substr(0, t[1].begin)) + "INTENSITY" +
                  std::string(text.substr(t[1].end, t[2].begin - t[1].end)) + interval +
                  std::string(text.substr(t[2].end, (t.size() > 4 ? t[4].begin : t[3].end) - t[2].end));
            if (t.size() > 4)
                now += "TIMESERIES" +
                       std::string(t.size() > 5 ? text.substr(t[4].end, t[5].begin - t[4].end) : " ") + storm.name;
            else
                now += " TIMESERIES " + storm.name;
        }
        splices_.push_back({line.begin, line.begin + t.back().end, std::move(now)});
        return false;
    });
    Change("[RAINGAGES] %1 set: %2 (was %3 %4, %5 %6)",
           {found->name, setting, found->format, found->interval, found->source, found->reads});
}

std::int64_t TModelEditor::OptionSeconds(std::string_view key, double decimalUnit, std::int64_t absent) const
{
    std::int64_t seconds = absent;
    EachLineOf(kOptions, [&](const TLine& line, const std::vector<TToken>& t) {
        if (t.size() >= 2 && StartsWithWord(t[0].text, key)) {
            seconds = TimeSeconds(t[1].text, decimalUnit);
            if (seconds <= 0)
                throw Refusal(m_.path_, "[OPTIONS] line %1: %2 %3 is no time SWMM reads",
                              {LineName(line.number), std::string(key), std::string(t[1].text)});
        }
        return true;
    });
    return seconds;
}

void TModelEditor::SetOption(const std::string& key, const std::string& value, std::vector<std::string>& added)
{
    bool found = false;
    EachLineOf(kOptions, [&](const TLine& line, const std::vector<TToken>& t) {
        if (!t.empty() && StartsWithWord(t[0].text, key)) {
            found = true;
            if (t.size() >= 2)
                splices_.push_back({line.begin + t[1].begin, line.begin + t[1].end, value});
            else
                splices_.push_back({line.begin + t[0].end, line.begin + t[0].end, " " + value});
        }
        return true;
    });
    if (!found) {
        std::string line = key;
        line.resize(std::max<std::size_t>(line.size() + 1, 21), ' ');
        added.push_back(line + value);
    }
}

void TModelEditor::SetOptions()
{
    std::vector<std::string> added;
    std::int64_t interval = 0;
    for (const TModelStorm& storm : edit_.storms)
        if (!storm.gage.empty() && (!interval || storm.rowMinutes * 60 < interval))
            interval = storm.rowMinutes * 60;
    // The engine shortens a longer wet step to a gage's interval, and the
    // routing step to the wet step, each with a warning: they are set here.
    const std::int64_t wet = OptionSeconds("WET_STEP", 3600, 300);
    if (interval && wet > interval) {
        SetOption("WET_STEP", StepText(interval), added);
        Change("[OPTIONS] WET_STEP set from %1 to %2, the gage's interval",
               {StepText(wet), StepText(interval)});
    }
    const std::int64_t routing = OptionSeconds("ROUTING_STEP", 1, 20);
    if (interval && routing > interval) {
        SetOption("ROUTING_STEP", std::to_string(interval), added);
        Change("[OPTIONS] ROUTING_STEP set from %1 to %2 s, the gage's interval",
               {std::to_string(routing), std::to_string(interval)});
    }
    if (edit_.setDates) {
        std::optional<TStormTime> start = edit_.storms.front().start;
        if (!start)
            start = ModelStart();
        std::int64_t span = 0;
        for (const TModelStorm& storm : edit_.storms)
            span = std::max<std::int64_t>(span, static_cast<std::int64_t>(storm.mmPerHour.size()) * storm.rowMinutes);
        const std::optional<TStormTime> end = AddMinutes(*start, span + edit_.tailMinutes);
        if (!end)
            throw Refusal(m_.path_, "--set-dates: the simulation would end after the year 9999", {});
        if (edit_.storms.front().start) {
            SetOption("START_DATE", OptionDate(*start), added);
            SetOption("START_TIME", OptionTime(*start), added);
        }
        SetOption("REPORT_START_DATE", OptionDate(*start), added);
        SetOption("REPORT_START_TIME", OptionTime(*start), added);
        SetOption("END_DATE", OptionDate(*end), added);
        SetOption("END_TIME", OptionTime(*end), added);
        Change("[OPTIONS] dates set: from %1 %2 (reports too) to %3 %4, the storm and %5 h after",
               {OptionDate(*start), OptionTime(*start), OptionDate(*end), OptionTime(*end),
                RoundTripNumber(static_cast<double>(edit_.tailMinutes) / 60)});
    }
    if (!added.empty()) {
        std::string lines;
        for (const std::string& line : added)
            lines += line + m_.lineEnd_;
        Append(kOptions, "[OPTIONS]", std::move(lines));
    }
}

TStormTime TModelEditor::ModelStart() const
{
    // The engine's own default is 01/01/2004 00:00:00.
    TStormTime start{2004, 1, 1, 0, 0};
    EachLineOf(kOptions, [&](const TLine& line, const std::vector<TToken>& t) {
        if (t.size() < 2)
            return true;
        if (StartsWithWord(t[0].text, "START_DATE")) {
            const std::optional<TStormTime> date = ReadOptionDate(t[1].text);
            if (!date)
                throw Refusal(m_.path_, "[OPTIONS] line %1: START_DATE %2 is no date MM/DD/YYYY",
                              {LineName(line.number), std::string(t[1].text)});
            start.year = date->year, start.month = date->month, start.day = date->day;
        } else if (StartsWithWord(t[0].text, "START_TIME")) {
            const std::int64_t seconds = TimeSeconds(t[1].text, 3600);
            if (seconds < 0 || seconds >= 24 * 3600)
                throw Refusal(m_.path_, "[OPTIONS] line %1: START_TIME %2 is no time of day",
                              {LineName(line.number), std::string(t[1].text)});
            start.hour = static_cast<int>(seconds / 3600), start.minute = static_cast<int>(seconds / 60 % 60);
        }
        return true;
    });
    return start;
}

TModelResult TModelEditor::Run()
{
    if (edit_.storms.empty())
        return {};
    units_ = Units();
    CheckNames();
    const std::vector<TSwmmGage> gages = Gages();
    CheckGages(gages);
    for (const TModelStorm& storm : edit_.storms) {
        WriteSeries(storm);
        if (!storm.gage.empty())
            SetGage(storm, gages);
    }
    SetOptions();

    // A value set to what it was already changes nothing.
    std::erase_if(splices_, [&](const TSplice& s) { return m_.text_.substr(s.begin, s.end - s.begin) == s.text; });
    std::stable_sort(splices_.begin(), splices_.end(),
                     [](const TSplice& a, const TSplice& b) { return a.begin < b.begin; });
    TModelResult result;
    std::size_t at = 0;
    for (TSplice& s : splices_) {
        if (s.begin > at)
            result.pieces.push_back({at, s.begin, {}});
        if (!s.text.empty())
            result.pieces.push_back({0, 0, std::move(s.text)});
        at = std::max(at, s.end);
    }
    if (at < m_.text_.size())
        result.pieces.push_back({at, m_.text_.size(), {}});
    for (auto& [word, lines] : appended_) {
        // A new section after the file's last line, and after a blank line.
        const TModelPiece* last = result.pieces.empty() ? nullptr : &result.pieces.back();
        const bool ended = !last || (last->text.empty() ? m_.text_[last->end - 1] : last->text.back()) == '\n';
        result.pieces.push_back({0, 0, (ended ? std::string() : m_.lineEnd_) + m_.lineEnd_ + lines});
    }
    result.changes = std::move(changes_);
    return result;
}

TRainUnits TSwmmModel::RainUnits() const
{
    const TModelEdit none;
    return TModelEditor(*this, none).Units();
}

std::vector<TSwmmGage> TSwmmModel::Gages() const
{
    const TModelEdit none;
    return TModelEditor(*this, none).Gages();
}

TModelResult TSwmmModel::Edit(const TModelEdit& edit) const { return TModelEditor(*this, edit).Run(); }

std::string TSwmmModel::Join(const TModelResult& result) const
{
    std::string text;
    for (const TModelPiece& piece : result.pieces)
        if (piece.text.empty())
            text.append(text_, piece.begin, piece.end - piece.begin);
        else
            text += piece.text;
    return text;
}

namespace {

// Days from 1 January 1970 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The points of one series, line by line as the engine reads them: a dated
// line's date holds for the lines after it.
struct TSeriesPoints {
    TSeriesSummary summary;
    std::vector<double> values;
    std::vector<std::int64_t> seconds;
    std::int64_t day = 0;

    void Add(const std::string& path, std::size_t line, const std::vector<TToken>& t)
    {
        if (!summary.line)
            summary.line = line, summary.name = std::string(t[0].text);
        if (t.size() >= 3 && SameName(t[1].text, "FILE")) {
            summary.file = std::string(t[2].text);
            return;
        }
        for (std::size_t k = 1; k < t.size(); k += 2) {
            std::string when;
            if (const std::optional<TStormTime> date = ReadOptionDate(t[k].text)) {
                day = DaysFromCivil(date->year, date->month, date->day);
                when = std::string(t[k].text) + " ";
                ++k;
            }
            if (k + 1 >= t.size())
                throw Refusal(path, "[TIMESERIES] line %1: the series %2 has a time without a value",
                              {LineName(line), summary.name});
            const std::int64_t at = TimeSeconds(t[k].text, 3600);
            char* stop = nullptr;
            const std::string valueText(t[k + 1].text);
            const double value = std::strtod(valueText.c_str(), &stop);
            if (at < 0 || *stop != '\0')
                throw Refusal(path, "[TIMESERIES] line %1: the series %2 has '%3 %4', no time and value SWMM reads",
                              {LineName(line), summary.name, std::string(t[k].text), valueText});
            when += std::string(t[k].text);
            if (values.empty())
                summary.first = when;
            summary.last = when;
            if (values.empty() || value > summary.peak)
                summary.peak = value, summary.peakTime = when;
            values.push_back(value);
            seconds.push_back(day * 86400 + at);
        }
    }
};

}  // namespace

std::optional<TSeriesSummary> TSwmmModel::Series(std::string_view name) const
{
    const TModelEdit none;
    const TModelEditor editor(*this, none);
    TSeriesPoints points;
    points.summary.name = std::string(name);
    editor.EachLineOf(kTimeseries, [&](const TLine& line, const std::vector<TToken>& t) {
        if (!t.empty() && SameName(t[0].text, name))
            points.Add(path_, line.number, t);
        return true;
    });
    TSeriesSummary& summary = points.summary;
    if (!summary.line)
        return std::nullopt;
    summary.values = points.values.size();
    for (const TSwmmGage& g : editor.Gages())
        if (StartsWithWord(g.source, "TIMESERIES") && SameName(g.reads, name)) {
            summary.gage = g.name;
            summary.format = g.format;
            summary.intervalSeconds = TimeSeconds(g.interval, 3600);
            break;
        }
    if (summary.gage.empty() && points.seconds.size() > 1)
        summary.intervalSeconds = points.seconds[1] - points.seconds[0];
    if (StartsWithWord(summary.format, "VOLUME"))
        for (const double v : points.values)
            summary.depth += v;
    else if (StartsWithWord(summary.format, "CUMULATIVE"))
        summary.depth = points.values.empty() ? 0 : points.values.back();
    else
        for (const double v : points.values)
            summary.depth += v * static_cast<double>(summary.intervalSeconds) / 3600;
    return summary;
}

std::string DefaultSeriesName(TStormPattern pattern, std::string_view pText, std::string_view tText)
{
    const char* word = pattern == TStormPattern::Nested          ? "Nested"
                       : pattern == TStormPattern::SameFrequency ? "SameFrequency"
                                                                 : "Chicago";
    return std::string(word) + "_P" + std::string(pText) + "_T" + std::string(tText);
}

TSwmmModel ReadSwmmModel(const std::string& path)
{
    TWholeFile fault;
    std::shared_ptr<const TMappedFile> file;
    try {
        file = TMappedFile::Open(path, fault);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    if (fault.fault == TReadFault::Open)
        throw TUsageError(TMessage("cannot be read (%1)", {fault.systemText}, path + ": "));
    if (fault.fault == TReadFault::NotRegular)
        throw TUsageError(TMessage("not a regular file (%1)", {fault.problem}, path + ": "));
    if (fault.fault == TReadFault::TooLarge)
        throw TUsageError(TMessage("a model is at most %1", {MostBytesText(TInputKind::Model)}, path + ": "));
    if (!file)
        throw TUsageError(TMessage("cannot be read (a read failed)", {}, path + ": "));
    return TSwmmModel(path, std::move(file));
}

void WriteSwmmModel(TOutputFile& file, const TSwmmModel& model, const TModelResult& result)
{
    const std::string_view text = model.Text();
    for (const TModelPiece& piece : result.pieces)
        file.Write(piece.text.empty() ? text.substr(piece.begin, piece.end - piece.begin) : std::string_view(piece.text));
}

std::vector<TMessage> SeriesSummaryLines(const TSeriesSummary& s, TRainUnits units)
{
    const bool inches = units == TRainUnits::InchesPerHour;
    std::vector<TMessage> lines;
    lines.push_back(TMessage("[TIMESERIES] line %1: %2", {std::to_string(s.line), s.name}));
    if (!s.file.empty()) {
        lines.push_back(TMessage("read from the file %1", {s.file}));
        return lines;
    }
    lines.push_back(TMessage("%1 values from %2 to %3", {std::to_string(s.values), s.first, s.last}));
    if (s.gage.empty())
        lines.push_back(TMessage("read by no gage; values %1 apart", {ClockText(s.intervalSeconds, false)}));
    else
        lines.push_back(TMessage("read by gage %1 as %2 every %3", {s.gage, s.format, ClockText(s.intervalSeconds, false)}));
    lines.push_back(TMessage("total depth %1 %2", {FormatFourDecimals(s.depth, "."), inches ? "in" : "mm"}));
    lines.push_back(TMessage("peak %1 at %2", {RoundTripNumber(s.peak) + " " +
                                                   (StartsWithWord(s.format, "INTENSITY") ? (inches ? "in/h" : "mm/h")
                                                                                          : (inches ? "in" : "mm")),
                                               s.peakTime}));
    return lines;
}

namespace {

struct THunk {
    std::size_t begin, end;  // whole lines of the model
    std::string now;         // what they become
};

// The lines of text, without their line ends, at most `most` of them after
// mark, then how many more.
void AddLines(std::vector<std::string>& out, std::string_view text, char mark, std::size_t most)
{
    std::size_t shown = 0, more = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t nl = text.find('\n', at);
        const std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (end > at && text[end - 1] == '\r')
            --end;
        if (shown < most)
            out.push_back(std::string(1, mark) + std::string(text.substr(at, end - at))), ++shown;
        else
            ++more;
        at = next;
    }
    if (more)
        out.push_back(std::string(1, mark) + "... " + std::to_string(more) + " more lines");
}

}  // namespace

std::vector<std::string> TSwmmModel::Diff(const TModelResult& result, std::size_t most) const
{
    // The edits: each stretch of the model the pieces skip, with the new
    // text put in its place, widened to whole lines; edits that touch are
    // one hunk.
    std::vector<THunk> hunks;
    std::size_t at = 0;
    std::string pending;
    const auto lineStart = [&](std::size_t p) {
        const std::size_t nl = p == 0 ? std::string::npos : text_.rfind('\n', p - 1);
        return nl == std::string::npos ? 0 : nl + 1;
    };
    const auto edit = [&](std::size_t begin, std::size_t end) {
        const std::size_t lb = lineStart(begin);
        std::size_t le = lb;
        if (end > lb && text_[end - 1] == '\n')
            le = end;
        else if (end > lb || begin > lb) {
            const std::size_t nl = text_.find('\n', end);
            le = nl == std::string::npos ? text_.size() : nl + 1;
        }
        if (!hunks.empty() && lb <= hunks.back().end) {
            THunk& h = hunks.back();
            if (begin >= h.end)
                h.now += std::string(text_.substr(h.end, begin - h.end));
            else
                h.now.resize(h.now.size() - (h.end - begin));  // the old tail, up to this edit
            h.now += pending + std::string(text_.substr(end, le > end ? le - end : 0));
            h.end = std::max(h.end, le);
        } else
            hunks.push_back({lb, le,
                             std::string(text_.substr(lb, begin - lb)) + pending +
                                 std::string(text_.substr(end, le > end ? le - end : 0))});
        pending.clear();
    };
    for (const TModelPiece& piece : result.pieces) {
        if (!piece.text.empty()) {
            pending += piece.text;
            continue;
        }
        if (piece.begin > at || !pending.empty())
            edit(at, piece.begin);
        at = piece.end;
    }
    if (at < text_.size() || !pending.empty())
        edit(at, text_.size());

    std::vector<std::string> out;
    std::size_t line = 1, counted = 0;
    for (const THunk& h : hunks) {
        for (const char* p = text_.data() + counted;
             (p = static_cast<const char*>(std::memchr(p, '\n', text_.data() + h.begin - p))) != nullptr; ++p)
            ++line;
        counted = h.begin;
        out.push_back("@@ line " + std::to_string(line) + " @@");
        AddLines(out, std::string_view(text_).substr(h.begin, h.end - h.begin), '-', most);
        AddLines(out, h.now, '+', most);
    }
    return out;
}

}  // namespace chicago
