// The coefficients of one return period's storm from the forms of a file.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "formula/formula.h"
#include "numeric/extended.h"
#include "platform/regional.h"
#include "storm/parameters.h"

namespace chicago {

namespace {

// L/(s·ha) in one mm/min: the reports' own constant, not 10000/60.
constexpr Extended kLitresPerMillimetre = kLitresPerHectareSecondInMmPerMinute;

std::string FormText(TFormulaForm form, const std::string& detail, TFormulaUnit unit)
{
    std::string text(FormChineseName(form));
    if (!detail.empty())
        text += " " + detail;
    text += "（";
    text += UnitName(unit);
    text += "）";
    return text;
}

// The program's A of a formula constant in its unit.
double ProgramA(Extended value, TFormulaUnit unit)
{
    if (unit == TFormulaUnit::MillimetresPerMinute)
        return ext::StoreDouble(ext::Mul(kLitresPerMillimetre, value));
    return ext::StoreDouble(value);
}

Extended BandValue(const TBandCoefficients& c, TBandLog log, double P)
{
    using namespace ext;
    const Extended x = Sub(static_cast<Extended>(P), c[2]);
    const Extended l = log == TBandLog::Ln ? Ln(x) : Lg(x);
    return Add(c[0], Mul(c[1], l));
}

// The decimals of v as the file writes it (the fewest digits that read
// back), or -1 where that text takes an exponent.
int WrittenDecimals(double v)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, v);
    const std::string_view s(text, written.ptr);
    if (s.find_first_of("eE") != std::string_view::npos)
        return -1;
    const std::size_t point = s.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(s.size() - point - 1);
}

// The decimals of A as shown: the file's own number, or 167·A1 with A1's.
int ShownDecimalsOfA(double fileA, TFormulaUnit unit)
{
    return unit == TFormulaUnit::MillimetresPerMinute ? WrittenDecimals(fileA) : -1;
}

// A band's value of P, p1 + p2·log(P − p3), to its coefficients' decimals,
// at least 4: the log leaves no decimals of its own.
int BandDecimals(const TBandCoefficients& c)
{
    int decimals = 4;
    for (const double p : {c[0], c[1]})
        decimals = std::max(decimals, WrittenDecimals(p));
    return decimals;
}

// "A1 = 10 + 2·ln(P - 0.5) = 13.0236 mm/min": a band's parameter with its
// coefficients as the file writes them and its value at P shown.
std::string BandEquation(const std::string& name, const TBandCoefficients& c, TBandLog log, double value,
                         int decimals, const std::string& unit)
{
    const auto plain = [](double v) {
        char text[64];
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, v);
        return std::string(text, written.ptr);
    };
    std::string text = name + " = " + plain(c[0]);
    if (c[1] != 0) {
        text += (c[1] < 0 ? " - " : " + ") + plain(std::fabs(c[1])) + "·" + (log == TBandLog::Ln ? "ln" : "lg") + "(P";
        if (c[2] != 0)
            text += (c[2] < 0 ? " + " : " - ") + plain(std::fabs(c[2]));
        text += ")";
    }
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.*f", decimals, value);
    return text + " = " + shown + (unit.empty() ? "" : " " + unit);
}

std::string FormList(const std::vector<TFormulaForm>& forms)
{
    std::string list;
    for (const TFormulaForm f : forms) {
        if (!list.empty())
            list += ", ";
        list += FormName(f);
    }
    return list;
}

}  // namespace

std::string MessageNumber(double v)
{
    std::ostringstream out;
    out.precision(15);
    out << v;
    return out.str();
}

std::vector<TFormulaForm> TFormulaFile::Forms() const
{
    std::vector<TFormulaForm> forms;
    if (overall)
        forms.push_back(TFormulaForm::Overall);
    if (!single.empty())
        forms.push_back(TFormulaForm::Single);
    if (!banded.empty())
        forms.push_back(TFormulaForm::Banded);
    return forms;
}

std::string TFormulaFile::Coverage() const
{
    std::string text;
    const auto part = [&](const std::string& s) {
        if (!text.empty())
            text += "; ";
        text += s;
    };
    if (overall)
        part("overall: every P");
    if (!single.empty()) {
        std::string s = "single: P = ";
        for (std::size_t i = 0; i < single.size(); ++i)
            s += (i ? ", " : "") + MessageNumber(single[i].P);
        part(s);
    }
    if (!banded.empty()) {
        std::string s = "banded: ";
        for (std::size_t k = 0; k < banded.size(); ++k) {
            const TBandEdges edges = BandEdges(banded, k);
            s += (k ? ", " : "") + MessageNumber(banded[k].P_min) + (edges.lowerHeld ? " <= P " : " < P ") +
                 (edges.upperHeld ? "<= " : "< ") + MessageNumber(banded[k].P_max);
        }
        part(s);
    }
    return text;
}

TFormulaForm ChooseForm(const TFormulaFile& file, std::optional<TFormulaForm> form)
{
    const std::vector<TFormulaForm> forms = file.Forms();
    if (form) {
        for (const TFormulaForm f : forms)
            if (f == *form)
                return f;
        throw TFormulaError(file.path + ": no [" + std::string(FormName(*form)) + "] form: the file holds " +
                            FormList(forms));
    }
    if (forms.size() == 1)
        return forms.front();
    throw TFormulaError(file.path + ": the file holds several forms (" + FormList(forms) +
                        "): choose one with --form");
}

TResolvedFormula ResolveFormula(const TFormulaFile& file, TFormulaForm form, double P)
{
    TResolvedFormula r;
    r.form = form;
    r.source = file.source;
    switch (form) {
    case TFormulaForm::Overall: {
        const TOverallFormula& f = *file.overall;
        r.unit = f.unit;
        r.A = ProgramA(f.A, f.unit);
        r.b = f.b;
        r.c = f.c;
        r.n = f.n;
        r.shownDecimals[0] = ShownDecimalsOfA(f.A, f.unit);
        r.formText = FormText(form, "", f.unit);
        return r;
    }
    case TFormulaForm::Single:
        for (const TSingleFormula& f : file.single)
            if (f.P == P) {
                r.unit = f.unit;
                r.A = ProgramA(f.A, f.unit);
                r.b = f.b;
                r.n = f.n;
                r.shownDecimals[0] = ShownDecimalsOfA(f.A, f.unit);
                r.formText = FormText(form, "P = " + MessageNumber(f.P), f.unit);
                return r;
            }
        break;
    case TFormulaForm::Banded:
        for (std::size_t k = 0; k < file.banded.size(); ++k) {
            const TBandFormula& f = file.banded[k];
            const TBandEdges edges = BandEdges(file.banded, k);
            if (BandHolds(file.banded, k, P)) {
                r.unit = f.unit;
                r.A = ProgramA(BandValue(f.A, f.log, P), f.unit);
                r.b = ext::StoreDouble(BandValue(f.b, f.log, P));
                r.n = ext::StoreDouble(BandValue(f.n, f.log, P));
                r.shownDecimals = {BandDecimals(f.A), BandDecimals(f.b), -1, BandDecimals(f.n)};
                const bool mm = f.unit == TFormulaUnit::MillimetresPerMinute;
                r.bandEquations = {
                    BandEquation(mm ? "A1" : "A", f.A, f.log, ext::StoreDouble(BandValue(f.A, f.log, P)),
                                 BandDecimals(f.A), mm ? "mm/min" : "L/(s·ha)"),
                    BandEquation("b", f.b, f.log, r.b, BandDecimals(f.b), "min"),
                    BandEquation("n", f.n, f.log, r.n, BandDecimals(f.n), "")};
                r.formText = FormText(form,
                                      MessageNumber(f.P_min) + (edges.lowerHeld ? " ≤ P " : " < P ") +
                                          (edges.upperHeld ? "≤ " : "< ") + MessageNumber(f.P_max) + "，" +
                                          (f.log == TBandLog::Ln ? "ln" : "lg"),
                                      f.unit);
                return r;
            }
        }
        break;
    }
    throw TFormulaError(file.path + ": P = " + MessageNumber(P) + " is held by no " +
                        (form == TFormulaForm::Single ? "[[single]] row" : "[[banded]] band") +
                        " (there is no interpolation between them); the file covers " + file.Coverage());
}

std::string NumberFieldText(double v, std::string_view decimalSeparator)
{
    if (v == 0)
        v = 0;  // no "-0"
    char text[64];
    constexpr std::ptrdiff_t kPlainLimit = 24;
    std::to_chars_result written = std::to_chars(text, text + kPlainLimit, v, std::chars_format::fixed);
    if (written.ec != std::errc())
        written = std::to_chars(text, text + sizeof text, v);
    return WithDecimalSeparator(std::string(text, written.ptr), decimalSeparator);
}

namespace {

// v to decimals places, its trailing zeros dropped; the fewest digits that
// read back as it for decimals < 0 or a v too large for a plain text.
std::string ShownNumber(double v, int decimals, std::string_view decimalSeparator)
{
    if (decimals < 0 || !(std::fabs(v) < 1e15))
        return NumberFieldText(v, decimalSeparator);
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    std::string s(text, written.ptr);
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s = "0";
    return WithDecimalSeparator(s, decimalSeparator);
}

}  // namespace

std::array<std::string, 4> CoefficientTexts(const TResolvedFormula& f, std::string_view decimalSeparator)
{
    const double values[] = {f.A, f.b, f.c, f.n};
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < 4; ++i)
        texts[i] = ShownNumber(values[i], f.shownDecimals[i], decimalSeparator);
    return texts;
}

std::string SourceLine(const TFormulaFileSource& source)
{
    std::string line = source.city;
    if (!source.zone.empty())
        line += " " + source.zone;
    for (const std::string* part : {&source.authority, &source.document})
        if (!part->empty())
            line += ", " + *part;
    if (source.year != 0)
        line += ", " + std::to_string(source.year);
    return line;
}

}  // namespace chicago
