// A city's storm-intensity formula as its formula report publishes it, read
// from a formula file, and the four coefficients a storm is computed from.
//
// A report gives up to three forms:
//   overall   q = A(1 + c lg P)/(t + b)^n, one set of A, b, c, n for every P
//   single    q = A_P/(t + b_P)^(n_P), one row for each return period P
//   banded    q = 167·A1/(t + b)^n with each of A1, b, n = p1 + p2·log(P − p3)
//             for the P of a band, log being ln or lg as the report has it
// each in L/(s·ha) (q and A in the thousands) or in mm/min (i = q/167, A1
// = A/167). Whatever the form, the storm of return period P is that of the
// overall formula with
//   A = A(P) in L/(s·ha) (167·A1(P) for a formula in mm/min), b = b(P),
//   c = 0, n = n(P);
// the overall form keeps its own c (and A = 167·A1 in mm/min).
//
// The file is TOML, one per report (or zone of one):
//   [source]    city, zone, authority, document, year, address (optional)
//   [overall]   unit, A, b, c, n
//   [[single]]  P, unit, A, b, n              (one table per return period)
//   [[banded]]  P_min, P_max, log, unit, A, b, n (each [p1, p2, p3]),
//               includes_P_max (optional)
// A band holds P_min <= P < P_max; the last band, and one with
// includes_P_max = true, also holds its P_max. On the edge between two bands
// P belongs to the band that starts there, unless the lower one includes its
// P_max.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/forms.h"
#include "platform/errors.h"

namespace chicago {

// A mistake in a formula file, or a P or form that it does not hold. The
// message names the file, the table and the key:
//   "FILE: [banded] 2, P_min: ..." (the second [[banded]] table)
class TFormulaError : public EException {
public:
    using EException::EException;
};

// The peak ratio r of the storms the formula was compiled from, and its
// basis: for each duration t, the years whose largest window gave r_t (the
// time from the window's start to the middle of its peak interval, over t),
// their mean and spread (standard deviation). r = Σ t·r_t / Σ t.
struct TPeakRatioBasis {
    double r = 0;
    std::vector<double> durations;  // minutes
    std::vector<std::int64_t> years;
    std::vector<double> mean, spread;
};

// Who published the formula, in which document.
struct TFormulaFileSource {
    std::string city;
    std::string zone;  // may be empty: a report for the whole city
    std::string authority;
    std::string document;
    std::int64_t year = 0;
    std::string address;  // optional: where the document is found
    // Optional: r and its basis ("r" and [source.r_basis]), where the
    // formula was fitted to a gauge's records.
    std::optional<TPeakRatioBasis> peakRatio = std::nullopt;
};

struct TFormulaFile {
    std::string path;  // as given, for the messages
    TFormulaFileSource source;
    std::optional<TOverallFormula> overall;
    std::vector<TSingleFormula> single;  // in the order of the file
    std::vector<TBandFormula> banded;    // sorted by P_min

    std::vector<TFormulaForm> Forms() const;
    // What the file covers, one line: "overall: every P; single: P = 1, 2,
    // 5; banded: 1 <= P < 10, 10 <= P <= 100".
    std::string Coverage() const;
};

// Reads a formula file; TFormulaError for a file that cannot be read, is no
// TOML, or does not follow the layout, naming the file, table and key.
TFormulaFile ReadFormulaFile(const std::string& path);

// The same for a file's text; path only names it in the messages.
TFormulaFile ParseFormulaText(std::string_view text, const std::string& path);

// The file as text, the layout the reading takes: a first comment
// (heading), [source], [overall], each [[single]], each [[banded]], then
// comment; every line of a comment after "# ". The coefficients are
// written with 6 decimals, P and the bands' edges in up to 10 significant
// digits; each table's first line names its form. (path is not written.)
std::string FormulaFileText(const TFormulaFile& file, const std::string& heading, const std::string& comment);

// v as the file writes a coefficient (6 decimals), read back.
double AsWritten(double v);

// The four coefficients of the storm of return period P, and where they
// come from.
struct TResolvedFormula {
    TFormulaForm form = TFormulaForm::Overall;
    TFormulaUnit unit = TFormulaUnit::LitresPerSecondHectare;
    TFormulaFileSource source;
    double A = 0, b = 0, c = 0, n = 0;  // the program's A, in L/(s·ha)
    // The decimals each of A b c n is shown with, or -1 for the fewest
    // digits that read back as it: a number the file gives is shown as
    // written, 167·A1 with A1's decimals, a band's value of P to its
    // coefficients' decimals (at least 4).
    std::array<int, 4> shownDecimals{-1, -1, -1, -1};
    // A band's equations with its coefficients and their values at P, for
    // the report: "A1 = 10 + 2·ln(P - 0.5) = 13.0236 mm/min", b, n; none for
    // the other forms.
    std::vector<std::string> bandEquations;
    // The form as a report names it, with the row or band taken and the
    // unit: "总公式（mm/min）", "单一重现期 P = 2（L/(s·ha)）",
    // "区间参数 10 ≤ P ≤ 100，lg（mm/min）".
    std::string formText;
};

// A formula file and the form chosen from it: what a run takes its A b c n
// from, for every return period.
struct TFormulaChoice {
    TFormulaFile file;
    TFormulaForm form = TFormulaForm::Overall;
};

// The form to use: the one named, or the only one of the file.
// TFormulaError when the file does not hold the form named, or holds
// several and none is named (listing them).
TFormulaForm ChooseForm(const TFormulaFile& file, std::optional<TFormulaForm> form);

// The coefficients for P in the form chosen. TFormulaError when no single
// row or no band holds P, listing what the file covers.
TResolvedFormula ResolveFormula(const TFormulaFile& file, TFormulaForm form, double P);

// A b c n as the fields and the report show them: as the file writes each,
// or to the decimals shownDecimals gives (3000.823 for 167 × 17.969, not
// 3000.8230000000003), with the regional decimal separator. The storm is
// computed from the exact doubles, which the window keeps with the texts it
// filled in.
std::array<std::string, 4> CoefficientTexts(const TResolvedFormula& formula, std::string_view decimalSeparator);
// v in the fewest digits that read back as it (plain up to 24 characters,
// with an exponent beyond), with the decimal separator.
std::string NumberFieldText(double v, std::string_view decimalSeparator);

// A P or a band's edge as the messages and form texts write it, in up to
// 15 significant digits: "2", "2.5", "10".
std::string MessageNumber(double v);

// "深圳市 西部, 深圳市气象局, 深圳市暴雨强度公式及查算图表（2024）, 2024": the
// source on one line.
std::string SourceLine(const TFormulaFileSource& source);

}  // namespace chicago
