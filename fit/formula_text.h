// The fitted forms as a formula file: TOML in the layout that the command
// line's --formula reads ([source], [overall], [[single]], [[banded]]),
// with the precision report in comments.
#pragma once

#include <optional>
#include <string>

#include "fit/fitting.h"

namespace chicago::fit {

struct TSourceText {
    std::string city, zone, authority, document, address;
    long long year = 0;
};

// The year a fitted formula's source is given unless told: this one, UTC.
long long ThisYear();

// v as the file writes it (6 decimals), read back.
double AsWritten(double v);

// A TOML basic string: quoted, with \, " and control characters escaped.
std::string TomlString(const std::string& text);

// The file: a first comment line (heading), the source, the overall form
// and the single forms in L/(s·ha), the banded form in mm/min (A is A1),
// coefficients with 6 decimals; then comment, every line of it after "# ".
std::string FormulaToml(const TFittedForms& forms, const TSourceText& source, const std::string& heading,
                        const std::string& comment);

}  // namespace chicago::fit
