// Writing a formula file: the layout ReadFormulaFile reads.
#include <cstdio>
#include <cstdlib>

#include "formula/formula.h"

namespace chicago {

namespace {

std::string Fixed(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// P or a band's edge.
std::string Period(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string Triple(const TBandCoefficients& p)
{
    std::string text = "[";
    text += Fixed(p[0]) + ", " + Fixed(p[1]) + ", " + Fixed(p[2]) + "]";
    return text;
}

std::string Commented(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        out += line.empty() ? "#\n" : "# " + line + "\n";
        start = end + 1;
    }
    return out;
}

// A TOML basic string: quoted, with \, " and control characters escaped.
std::string TomlString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The formula's A as a table's first line names it: A1 in mm/min, q being
// 167·A1/(t + b)^n there.
std::string Coefficient(TFormulaUnit unit) { return unit == TFormulaUnit::MillimetresPerMinute ? "A1" : "A"; }
std::string Numerator(TFormulaUnit unit) { return unit == TFormulaUnit::MillimetresPerMinute ? "167·A1" : "A"; }

std::string UnitLine(TFormulaUnit unit) { return "unit = \"" + std::string(UnitName(unit)) + "\"\n"; }

std::string NumberArray(const std::vector<double>& values, const char* format)
{
    std::string text = "[";
    char cell[48];
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(cell, sizeof cell, format, values[i]);
        text += (i ? ", " : "") + std::string(cell);
    }
    return text + "]";
}

std::string NumberArray(const std::vector<std::int64_t>& values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]";
}

std::string PeakRatioTable(const TPeakRatioBasis& basis)
{
    char r[32];
    std::snprintf(r, sizeof r, "%.4f", basis.r);
    return std::string("r = ") + r +
           "                           # Σ t·r_t / Σ t\n"
           "\n[source.r_basis]     # r_t of each used year's largest window of t minutes\n"
           "duration_min = " + NumberArray(basis.durations, "%.10g") + "\nyears = " +
           NumberArray(basis.years) + "\nr_t = " + NumberArray(basis.mean, "%.4f") +
           "\nspread = " + NumberArray(basis.spread, "%.4f") + "\n";
}

std::string SourceTable(const TFormulaFileSource& source)
{
    std::string text = "\n[source]\n";
    text += "city = " + TomlString(source.city) + "\n";
    if (!source.zone.empty())
        text += "zone = " + TomlString(source.zone) + "\n";
    text += "authority = " + TomlString(source.authority) + "\n";
    text += "document = " + TomlString(source.document) + "\n";
    text += "year = " + std::to_string(source.year) + "\n";
    if (!source.address.empty())
        text += "address = " + TomlString(source.address) + "\n";
    if (source.peakRatio)
        text += PeakRatioTable(*source.peakRatio);
    return text;
}

std::string OverallTable(const TOverallFormula& o)
{
    std::string text = "\n[overall]            # q = " + Numerator(o.unit) + "(1 + c lg P)/(t + b)^n\n" + UnitLine(o.unit);
    return text + "A = " + Fixed(o.A) + "\nb = " + Fixed(o.b) + "\nc = " + Fixed(o.c) + "\nn = " + Fixed(o.n) + "\n";
}

std::string SingleTable(const TSingleFormula& s)
{
    std::string text = "\n[[single]]           # q = " + Numerator(s.unit) + "/(t + b)^n\n";
    text += "P = " + Period(s.P) + "\n" + UnitLine(s.unit);
    return text + "A = " + Fixed(s.A) + "\nb = " + Fixed(s.b) + "\nn = " + Fixed(s.n) + "\n";
}

std::string BandTable(const TBandFormula& band)
{
    const char* log = band.log == TBandLog::Ln ? "ln" : "lg";
    std::string text = "\n[[banded]]           # q = " + Numerator(band.unit) + "/(t + b)^n; " +
                       Coefficient(band.unit) + ", b, n = p1 + p2·" + log + "(P − p3)\n";
    text += "P_min = " + Period(band.P_min) + "\nP_max = " + Period(band.P_max) + "\n";
    if (band.includesPMax)
        text += "includes_P_max = true\n";
    text += "log = \"" + std::string(log) + "\"\n" + UnitLine(band.unit);
    return text + "A = " + Triple(band.A) + "\nb = " + Triple(band.b) + "\nn = " + Triple(band.n) + "\n";
}

}  // namespace

double AsWritten(double v) { return std::strtod(Fixed(v).c_str(), nullptr); }

std::string FormulaFileText(const TFormulaFile& file, const std::string& heading, const std::string& comment)
{
    std::string text = Commented(heading) + SourceTable(file.source);
    if (file.overall)
        text += OverallTable(*file.overall);
    for (const TSingleFormula& s : file.single)
        text += SingleTable(s);
    for (const TBandFormula& band : file.banded)
        text += BandTable(band);
    if (!comment.empty()) {
        text += '\n';
        text += Commented(comment);
    }
    return text;
}

}  // namespace chicago
