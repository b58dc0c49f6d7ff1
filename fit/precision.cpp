#include "fit/precision.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace chicago::fit {

TPrecision Precision(const TTable& table, const TFormIntensity& form)
{
    TPrecision result;
    double sumAbsolute = 0, sumRelative = 0;
    int checked = 0;
    for (std::size_t p = 0; p < table.periods.size(); ++p) {
        const double P = table.periods[p];
        std::vector<double> fitted(table.durations.size());
        double squares = 0, given = 0;
        for (std::size_t d = 0; d < table.durations.size(); ++d) {
            fitted[d] = form(table.durations[d], P);
            const double e = fitted[d] - table.intensity[p][d];
            squares += e * e;
            given += table.intensity[p][d];
        }
        const double count = static_cast<double>(table.durations.size());
        TPeriodError error{P, std::sqrt(squares / count), 0};
        error.relative = error.absolute / (given / count);
        result.periods.push_back(error);
        result.fitted.push_back(std::move(fitted));
        if (P >= kCheckedFrom && P <= kCheckedTo) {
            sumAbsolute += error.absolute;
            sumRelative += error.relative;
            ++checked;
        }
    }
    if (checked > 0) {
        result.meanAbsolute = sumAbsolute / checked;
        result.meanRelative = sumRelative / checked;
    }
    return result;
}

TFormsPrecision Precision(const TTable& table, const TFittedForms& forms)
{
    TFormsPrecision result;
    result.single = Precision(table, [&](double t, double P) {
        for (const TSingleFormula& s : forms.single)
            if (s.P == P)
                return s.Intensity(t);
        return std::nan("");
    });
    result.overall = Precision(table, [&](double t, double P) { return forms.overall.Intensity(t, P); });
    result.banded = Precision(table, [&](double t, double P) { return BandedIntensity(forms.banded, t, P); });
    return result;
}

namespace {

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string PadLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PeriodHeader(const TTable& table)
{
    std::string line = PadLeft("t (min)", 9);
    for (const double P : table.periods)
        line += PadLeft("P=" + ShortNumber(P), 10);
    return line + "\n";
}

std::string Grid(const TTable& table, const std::vector<std::vector<double>>& values)
{
    std::string text = PeriodHeader(table);
    for (std::size_t d = 0; d < table.durations.size(); ++d) {
        text += PadLeft(ShortNumber(table.durations[d]), 9);
        for (std::size_t p = 0; p < table.periods.size(); ++p)
            text += PadLeft(Format("%.3f", values[p][d]), 10);
        text += "\n";
    }
    return text;
}

std::string Errors(const TPrecision& precision)
{
    std::string absolute = PadLeft("abs", 9), relative = PadLeft("rel %", 9);
    for (const TPeriodError& e : precision.periods) {
        absolute += PadLeft(Format("%.4f", e.absolute), 10);
        relative += PadLeft(Format("%.2f", 100 * e.relative), 10);
    }
    return absolute + "\n" + relative + "\n";
}

}  // namespace

std::string PrecisionVerdict(const char* form, const TPrecision& precision)
{
    std::string line = form;
    if (!precision.meanAbsolute)
        return line + ": the table has no return period of 2 to 20 years, so the check over P = 2–20 cannot be made";
    line += ": mean absolute error " + Format("%.4f", *precision.meanAbsolute) + " mm/min (at most 0.05), ";
    line += "mean relative error " + Format("%.2f", 100 * *precision.meanRelative) + " % (at most 5) over P = 2–20: ";
    if (precision.Passes())
        return line + "passes";
    std::string why;
    if (*precision.meanAbsolute > kAbsoluteLimit)
        why = "the absolute error is above its limit";
    if (*precision.meanRelative > kRelativeLimit)
        why += std::string(why.empty() ? "" : " and ") + "the relative error is above its limit";
    return line + "FAILS (" + why + ")";
}

std::string PrecisionText(const TTable& table, const TFittedForms& forms, const TFormsPrecision& precision,
                          TLanguage language)
{
    // Each form's name, with the name a Chinese report gives it.
    const auto named = [&](const char* english, const char* chinese) {
        return language == TLanguage::Chinese ? std::string(english) + " (" + chinese + ")" : std::string(english);
    };
    std::string text = "Given intensity (mm/min)\n" + Grid(table, table.intensity);

    text += "\n" + named("Single return period", "单一重现期") + ": q = A/(t + b)^n, A in L/(s·ha)\n";
    text += PadLeft("P", 9) + PadLeft("A", 14) + PadLeft("b", 12) + PadLeft("n", 12) + "\n";
    for (const TSingleFormula& s : forms.single)
        text += PadLeft(ShortNumber(s.P), 9) + PadLeft(Format("%.3f", kQPerIntensity * s.A), 14) +
                PadLeft(Format("%.3f", s.b), 12) + PadLeft(Format("%.4f", s.n), 12) + "\n";
    text += "fitted (mm/min)\n" + Grid(table, precision.single.fitted) + Errors(precision.single);

    const TOverallFormula& o = forms.overall;
    text += "\n" + named("Overall", "总公式") + ": q = A(1 + c lg P)/(t + b)^n\n";
    text += "  A = " + Format("%.3f", kQPerIntensity * o.A) + " L/(s·ha) (A1 = " + Format("%.4f", o.A) +
            " mm/min), b = " + Format("%.3f", o.b) + ", c = " + Format("%.4f", o.c) + ", n = " +
            Format("%.4f", o.n) + "\n";
    text += "fitted (mm/min)\n" + Grid(table, precision.overall.fitted) + Errors(precision.overall);

    text += "\n" + named("Banded", "区间参数") + ": q = 167·A1/(t + b)^n, A1, b, n = p1 + p2·ln(P − p3)\n";
    for (std::size_t k = 0; k < forms.banded.size(); ++k) {
        const TBandFormula& band = forms.banded[k];
        const bool last = k + 1 == forms.banded.size();
        text += "  " + ShortNumber(band.P_min) + " <= P " + (last ? "<= " : "< ") + ShortNumber(band.P_max) + ":\n";
        const auto line = [&](const char* name, const std::array<double, 3>& p) {
            text += "    " + std::string(name) + " = " + Format("%.4f", p[0]) + (p[1] < 0 ? " − " : " + ") +
                    Format("%.4f", std::fabs(p[1])) + "·ln(P " + (p[2] < 0 ? "+ " : "− ") +
                    Format("%.4f", std::fabs(p[2])) + ")\n";
        };
        line("A1", band.A);
        line("b ", band.b);
        line("n ", band.n);
    }
    text += "fitted (mm/min)\n" + Grid(table, precision.banded.fitted) + Errors(precision.banded);

    text += "\nPrecision (2014 guideline: mean absolute error at most 0.05 mm/min, mean relative error at most 5 %)\n";
    text += "  " + PrecisionVerdict("single", precision.single) + "\n";
    text += "  " + PrecisionVerdict("overall", precision.overall) + "\n";
    text += "  " + PrecisionVerdict("banded", precision.banded) + "\n";
    return text;
}

}  // namespace chicago::fit
