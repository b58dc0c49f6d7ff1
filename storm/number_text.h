// Reading a typed number.
#pragma once

#include <string_view>

namespace chicago {

// Reads one number text: optional spaces (code 32 only), one optional sign,
// digits with at most one decimal separator (a lone separator is zero), an
// optional exponent "E"/"e" with optional sign and digits (none means 0;
// digits are taken only while the exponent is below 500), optional spaces,
// and nothing else.
//
// Raises EConvertError "'<text>' is not a valid floating point value" for a
// text that breaks the rule or whose value lies beyond the extended range,
// and EOverflow for a value beyond the double range. A value too small for a
// double becomes a subnormal or a zero of the same sign. The value is the
// correctly rounded double of the decimal number.
double ParseNumberText(std::string_view text, std::string_view decimalSeparator);

}  // namespace chicago
