#include "fit/formula_text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "fit/table.h"

namespace chicago::fit {

long long ThisYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    return utc.tm_year + 1900LL;
}

namespace {

std::string Fixed(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

std::string Triple(const std::array<double, 3>& p)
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

}  // namespace

double AsWritten(double v) { return std::strtod(Fixed(v).c_str(), nullptr); }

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

std::string FormulaToml(const TFittedForms& forms, const TSourceText& source, const std::string& heading,
                        const std::string& comment)
{
    std::string text = Commented(heading) + "\n[source]\n";
    text += "city = " + TomlString(source.city) + "\n";
    if (!source.zone.empty())
        text += "zone = " + TomlString(source.zone) + "\n";
    text += "authority = " + TomlString(source.authority) + "\n";
    text += "document = " + TomlString(source.document) + "\n";
    text += "year = " + std::to_string(source.year) + "\n";
    if (!source.address.empty())
        text += "address = " + TomlString(source.address) + "\n";

    const TOverallForm& o = forms.overall;
    text += "\n[overall]            # q = A(1 + c lg P)/(t + b)^n\nunit = \"L/(s·ha)\"\n";
    text += "A = " + Fixed(kQPerIntensity * o.a) + "\nb = " + Fixed(o.b) + "\nc = " + Fixed(o.c) + "\nn = " +
            Fixed(o.n) + "\n";

    for (const TSingleForm& s : forms.single) {
        text += "\n[[single]]           # q = A/(t + b)^n\n";
        text += "P = " + ShortNumber(s.P) + "\nunit = \"L/(s·ha)\"\n";
        text += "A = " + Fixed(kQPerIntensity * s.a) + "\nb = " + Fixed(s.b) + "\nn = " + Fixed(s.n) + "\n";
    }

    for (const TBand& band : forms.banded.bands) {
        text += "\n[[banded]]           # q = 167·A1/(t + b)^n; A1, b, n = p1 + p2·ln(P − p3)\n";
        text += "P_min = " + ShortNumber(band.pMin) + "\nP_max = " + ShortNumber(band.pMax) + "\n";
        text += "log = \"ln\"\nunit = \"mm/min\"\n";
        text += "A = " + Triple(band.a) + "\nb = " + Triple(band.b) + "\nn = " + Triple(band.n) + "\n";
    }
    if (!comment.empty())
        text += "\n" + Commented(comment);
    return text;
}

}  // namespace chicago::fit
