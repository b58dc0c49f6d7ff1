// Reading a formula file: the TOML document, then its tables checked one
// key at a time, so that every mistake names the file, the table and the key.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "formula/formula.h"
#include "formula/toml_reading.h"
#include "platform/one_line_text.h"
#include "platform/whole_file.h"

namespace chicago {

namespace {

// Where a value stands: the table ("source", "single" with its place among
// the [[single]] tables, ...) of one file.
class TPlace {
public:
    TPlace(const std::string& path, std::string table, int index = 0)
        : path_(path), table_(std::move(table)), index_(index)
    {
    }

    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const
    {
        throw TFormulaError(TomlPlace(path_, table_, index_, key) + ": " + problem);
    }

    // A table inside this one ("source.r_basis").
    TPlace Inner(std::string_view key) const { return TPlace(path_, table_ + "." + std::string(key)); }

private:
    const std::string& path_;
    std::string table_;
    int index_;
};

// The keys of a table, each taken once; what is left over is no key of the
// layout.
class TTableReader {
public:
    TTableReader(const toml::table& table, TPlace place) : table_(table), place_(std::move(place)) {}

    const TPlace& place() const { return place_; }

    const toml::node* Find(std::string_view key)
    {
        taken_.insert(std::string(key));
        return table_.get(key);
    }

    const toml::node& Required(std::string_view key)
    {
        const toml::node* node = Find(key);
        if (!node)
            place_.Fail(key, "missing");
        return *node;
    }

    double Number(std::string_view key) { return NumberOf(Required(key), key); }

    double NumberOf(const toml::node& node, std::string_view key) const
    {
        double value = 0;
        if (const auto* i = node.as_integer())
            value = static_cast<double>(i->get());
        else if (const auto* f = node.as_floating_point())
            value = f->get();
        else
            place_.Fail(key, TextOf(node) + " is no number");
        if (!std::isfinite(value))
            place_.Fail(key, TextOf(node) + " is no finite number");
        return value;
    }

    std::string String(std::string_view key)
    {
        const toml::node& node = Required(key);
        return StringOf(node, key);
    }

    std::string OptionalString(std::string_view key)
    {
        const toml::node* node = Find(key);
        return node ? StringOf(*node, key) : std::string();
    }

    std::string StringOf(const toml::node& node, std::string_view key) const
    {
        const auto* s = node.as_string();
        if (!s)
            place_.Fail(key, TextOf(node) + " is no text: write it in double quotes");
        return s->get();
    }

    TFormulaUnit Unit()
    {
        const std::string unit = String("unit");
        if (unit == "L/(s·ha)" || unit == "L/(s*ha)")
            return TFormulaUnit::LitresPerSecondHectare;
        if (unit == "mm/min")
            return TFormulaUnit::MillimetresPerMinute;
        place_.Fail("unit", "'" + OneLineText(unit) + "' is neither \"L/(s·ha)\" nor \"mm/min\"");
    }

    TBandCoefficients Coefficients(std::string_view key)
    {
        const toml::node& node = Required(key);
        const toml::array* array = node.as_array();
        if (!array || array->size() != 3)
            place_.Fail(key, "takes three numbers [p1, p2, p3] for p1 + p2·log(P − p3), not " + TextOf(node));
        TBandCoefficients c{};
        for (std::size_t i = 0; i < 3; ++i)
            c[i] = NumberOf(*array->get(i), key);
        return c;
    }

    // An array of numbers, each finite.
    std::vector<double> Numbers(std::string_view key)
    {
        const toml::node& node = Required(key);
        const toml::array* array = node.as_array();
        if (!array || array->empty())
            place_.Fail(key, "takes a list of numbers [x1, x2, ...], not " + TextOf(node));
        std::vector<double> values;
        for (std::size_t i = 0; i < array->size(); ++i)
            values.push_back(NumberOf(*array->get(i), key));
        return values;
    }

    // Every key of the table must be one of the layout's.
    void CheckNoOtherKeys() const
    {
        for (auto&& [key, node] : table_)
            if (!taken_.count(std::string(key.str())))
                place_.Fail(key.str(), "is no key of this table");
    }

    // The value as the file would write it, on one line. Arrays and tables
    // are written here, element by element: toml++'s formatter weighs a
    // number by its logarithm to choose a layout, which fails for numbers
    // below 1 in size.
    static std::string TextOf(const toml::node& node)
    {
        if (const toml::array* array = node.as_array()) {
            if (array->empty())
                return "[]";
            std::string text = "[ ";
            for (std::size_t i = 0; i < array->size(); ++i)
                text += (i > 0 ? ", " : "") + TextOf(*array->get(i));
            return text + " ]";
        }
        if (const toml::table* table = node.as_table()) {
            if (table->empty())
                return "{}";
            std::string text = "{ ";
            bool first = true;
            for (auto&& [key, value] : *table) {
                text += (first ? "" : ", ") + OneLineText(key.str()) + " = " + TextOf(value);
                first = false;
            }
            return text + " }";
        }
        std::ostringstream out;
        node.visit([&](auto&& value) { out << value; });
        return OneLineText(out.str());
    }

private:
    const toml::table& table_;
    TPlace place_;
    std::set<std::string> taken_;
};

// An A in L/(s·ha) is in the thousands; one below 100 is the size of an A1
// in mm/min (A = 167·A1) written with the wrong unit, whose storm would be
// 167 times too small. at is "" or " at P = 2" for a band's A(P).
void CheckA(double A, TFormulaUnit unit, const std::string& at, const TPlace& place)
{
    if (unit != TFormulaUnit::LitresPerSecondHectare || A >= 100)
        return;
    place.Fail("A", MessageNumber(A) + at + " in L/(s·ha) is below 100, the size of an A1 in mm/min (A = 167·A1): "
                    "write unit = \"mm/min\" for an A1, or A in L/(s·ha)");
}

// q = A/(t + b)^n needs t + b > 0 for every t from 0 on: b above 0.
void CheckB(double b, const std::string& at, const TPlace& place)
{
    if (b > 0)
        return;
    const std::string reach = b == 0 ? " makes t + b = 0 at t = 0" : " makes t + b ≤ 0 for t ≤ " + MessageNumber(-b) + " min";
    place.Fail("b", MessageNumber(b) + at + reach + ": b must be above 0");
}

// A source's city, authority and document name who published the formula:
// none of them may be empty (or white space alone).
std::string Named(TTableReader& reader, std::string_view key)
{
    std::string text = reader.String(key);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        reader.place().Fail(key, "is empty: a formula file names who published its formula");
    return text;
}

// r and [source.r_basis], where the source gives them: the lists of one
// length, r between 0 and 1.
std::optional<TPeakRatioBasis> ReadPeakRatio(TTableReader& source)
{
    const toml::node* r = source.Find("r");
    const toml::node* basisNode = source.Find("r_basis");
    if (!r && !basisNode)
        return std::nullopt;
    if (!r)
        source.place().Fail("r_basis", "goes with r, the peak ratio it gives");
    TPeakRatioBasis basis;
    basis.r = source.NumberOf(*r, "r");
    if (basis.r < 0 || basis.r > 1)
        source.place().Fail("r", TTableReader::TextOf(*r) + " is no peak ratio: it lies between 0 and 1");
    if (!basisNode)
        return basis;
    if (!basisNode->is_table())
        source.place().Fail("r_basis", "is a table: [source.r_basis]");
    TTableReader reader(*basisNode->as_table(), source.place().Inner("r_basis"));
    basis.durations = reader.Numbers("duration_min");
    for (const double y : reader.Numbers("years"))
        basis.years.push_back(static_cast<std::int64_t>(y));
    basis.mean = reader.Numbers("r_t");
    basis.spread = reader.Numbers("spread");
    const std::size_t n = basis.durations.size();
    if (basis.years.size() != n || basis.mean.size() != n || basis.spread.size() != n)
        reader.place().Fail("", "duration_min, years, r_t and spread are lists of one length");
    reader.CheckNoOtherKeys();
    return basis;
}

TFormulaFileSource ReadSource(TTableReader reader)
{
    TFormulaFileSource source;
    source.city = Named(reader, "city");
    source.zone = reader.OptionalString("zone");
    source.authority = Named(reader, "authority");
    source.document = Named(reader, "document");
    const toml::node& year = reader.Required("year");
    const auto* y = year.as_integer();
    if (!y)
        reader.place().Fail("year", TTableReader::TextOf(year) + " is no year: a whole number");
    source.year = y->get();
    source.address = reader.OptionalString("address");
    source.peakRatio = ReadPeakRatio(reader);
    reader.CheckNoOtherKeys();
    return source;
}

TOverallFormula ReadOverall(TTableReader reader)
{
    TOverallFormula f;
    f.unit = reader.Unit();
    f.A = reader.Number("A");
    f.b = reader.Number("b");
    f.c = reader.Number("c");
    f.n = reader.Number("n");
    CheckA(f.A, f.unit, "", reader.place());
    CheckB(f.b, "", reader.place());
    reader.CheckNoOtherKeys();
    return f;
}

TSingleFormula ReadSingle(TTableReader reader)
{
    TSingleFormula f;
    f.P = reader.Number("P");
    if (!(f.P > 0))
        reader.place().Fail("P", "a return period is above 0 years");
    f.unit = reader.Unit();
    f.A = reader.Number("A");
    f.b = reader.Number("b");
    f.n = reader.Number("n");
    CheckA(f.A, f.unit, "", reader.place());
    CheckB(f.b, "", reader.place());
    reader.CheckNoOtherKeys();
    return f;
}

TBandFormula ReadBand(TTableReader reader)
{
    TBandFormula f;
    f.P_min = reader.Number("P_min");
    f.P_max = reader.Number("P_max");
    if (f.P_min > f.P_max)
        reader.place().Fail("P_max", "P_min is above P_max");
    if (f.P_min == f.P_max)
        reader.place().Fail("P_max", "the band holds no return period: P_min = P_max");
    if (const toml::node* includes = reader.Find("includes_P_max")) {
        const auto* flag = includes->as_boolean();
        if (!flag)
            reader.place().Fail("includes_P_max", "takes true or false, not " + TTableReader::TextOf(*includes));
        f.includesPMax = flag->get();
    }
    // As the reports and their readers write it: "ln", "Ln", "LN", "lg",
    // "LG", "log10".
    std::string log = reader.String("log");
    std::transform(log.begin(), log.end(), log.begin(), [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; });
    if (log == "ln")
        f.log = TBandLog::Ln;
    else if (log == "lg" || log == "log10")
        f.log = TBandLog::Lg;
    else
        reader.place().Fail("log", "'" + OneLineText(reader.String("log")) +
                                       "' is neither \"ln\" nor \"lg\" (nor \"log10\")");
    f.unit = reader.Unit();
    f.A = reader.Coefficients("A");
    f.b = reader.Coefficients("b");
    f.n = reader.Coefficients("n");
    reader.CheckNoOtherKeys();
    return f;
}

// A band's P − p3 must stay above 0 for every P the band holds.
void CheckBandLogs(const TBandFormula& band, bool lowerEdgeHeld, const TPlace& place)
{
    const std::pair<const char*, const TBandCoefficients*> parameters[] = {
        {"A", &band.A}, {"b", &band.b}, {"n", &band.n}};
    for (const auto& [key, c] : parameters) {
        const double p3 = (*c)[2];
        if (lowerEdgeHeld ? !(band.P_min - p3 > 0) : !(band.P_min - p3 >= 0)) {
            std::ostringstream problem;
            problem << "P − p3 is not above 0 at P = " << band.P_min << " (p3 = " << p3 << ")";
            place.Fail(key, problem.str());
        }
    }
}

// A band's A(P) and b(P) at either edge: each is p1 + p2·log(P − p3), monotone
// in P, so its edges bound it over the band. An edge the band does not hold
// where P − p3 = 0 is the limit there.
void CheckBandValues(const TBandFormula& band, const TPlace& place)
{
    const auto value = [&](const TBandCoefficients& c, double P) {
        return c[1] == 0 ? c[0] : band.Parameter(c, P);
    };
    for (const double P : {band.P_min, band.P_max}) {
        const std::string at = " (p1 + p2·log(P − p3)) at P = " + MessageNumber(P);
        CheckA(value(band.A, P), band.unit, at, place);
        CheckB(value(band.b, P), at, place);
    }
}

// The tables of the document, each read by its layout, in the file's order.
void ReadTables(const toml::table& document, const std::string& path, TFormulaFile& file)
{
    bool hasSource = false;
    for (auto&& [key, node] : document) {
        const std::string_view name = key.str();
        if (name == "source" && node.is_table()) {
            file.source = ReadSource(TTableReader(*node.as_table(), TPlace(path, "source")));
            hasSource = true;
        } else if (name == "overall" && node.is_table()) {
            file.overall = ReadOverall(TTableReader(*node.as_table(), TPlace(path, "overall")));
        } else if ((name == "single" || name == "banded") && node.is_array_of_tables()) {
            const toml::array& tables = *node.as_array();
            for (std::size_t i = 0; i < tables.size(); ++i) {
                TTableReader reader(*tables.get(i)->as_table(), TPlace(path, std::string(name), int(i) + 1));
                if (name == "single")
                    file.single.push_back(ReadSingle(std::move(reader)));
                else
                    file.banded.push_back(ReadBand(std::move(reader)));
            }
        } else {
            const bool known = name == "source" || name == "overall" || name == "single" || name == "banded";
            const char* layout = name == "single" || name == "banded" ? "[[" : "[";
            const char* close = name == "single" || name == "banded" ? "]]" : "]";
            if (known)
                throw TFormulaError(path + ": " + std::string(name) + ": write it as the table " + layout +
                                    std::string(name) + close);
            throw TFormulaError(path + ": '" + OneLineText(name) +
                                "' is no table of a formula file ([source], [overall], [[single]], [[banded]])");
        }
    }
    if (!hasSource)
        TPlace(path, "source").Fail("", "missing: a formula file names its source");
    if (!file.overall && file.single.empty() && file.banded.empty())
        throw TFormulaError(path + ": no formula: the file holds none of [overall], [[single]], [[banded]]");
}

// No two [[single]] tables give the same P.
void CheckSinglePeriods(const TFormulaFile& file, const std::string& path)
{
    for (std::size_t i = 0; i < file.single.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (file.single[i].P == file.single[j].P)
                TPlace(path, "single", int(i) + 1)
                    .Fail("P", "P = " + MessageNumber(file.single[i].P) + " is given in [[single]] " +
                                   std::to_string(j + 1) + " too");

}

// The bands in order of P, each starting where the one below it ends.
std::vector<TBandFormula> SortedBands(const TFormulaFile& file, const std::string& path)
{
    std::vector<std::size_t> order(file.banded.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return file.banded[x].P_min < file.banded[y].P_min; });
    std::vector<TBandFormula> sorted;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TBandFormula& band = file.banded[order[k]];
        const TPlace place(path, "banded", int(order[k]) + 1);
        bool lowerEdgeHeld = true;
        if (k > 0) {
            const TBandFormula& below = file.banded[order[k - 1]];
            const std::string edges = MessageNumber(below.P_min) + "—" + MessageNumber(below.P_max) + " and " +
                                      MessageNumber(band.P_min) + "—" + MessageNumber(band.P_max);
            if (band.P_min < below.P_max)
                place.Fail("P_min", "the bands " + edges + " overlap");
            if (band.P_min > below.P_max)
                place.Fail("P_min", "the bands " + edges + " leave a gap");
            lowerEdgeHeld = !below.includesPMax;
        }
        CheckBandLogs(band, lowerEdgeHeld, place);
        CheckBandValues(band, place);
        sorted.push_back(band);
    }
    return sorted;
}

}  // namespace

TFormulaFile ParseFormulaText(std::string_view text, const std::string& path)
{
    toml::table document;
    try {
        document = ParseToml(text, path);
    } catch (const ETomlSyntax& e) {
        throw TFormulaError(path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) +
                            ": not a TOML file: " + e.description);
    }
    TFormulaFile file;
    file.path = path;
    ReadTables(document, path, file);
    CheckSinglePeriods(file, path);
    file.banded = SortedBands(file, path);
    return file;
}

TFormulaFile ReadFormulaFile(const std::string& path)
{
    const TWholeFile file = ReadWholeFile(path, TInputKind::Formula);
    switch (file.fault) {
    case TReadFault::None: break;
    case TReadFault::Open: throw TFormulaError(path + ": " + file.problem);
    case TReadFault::NotRegular: throw TFormulaError(path + ": not a regular file (" + file.problem + ")");
    case TReadFault::TooLarge:
        throw TFormulaError(path + ": a formula file is at most " + MostBytesText(TInputKind::Formula));
    case TReadFault::Read: RaiseReadError(file, path);
    }
    return ParseFormulaText(file.bytes, path);
}

}  // namespace chicago
