// The user's regional settings, read without Qt: the same decimal separator
// QLocale::system() would give, from the same variables (on Windows, the
// user's own setting). The windows and the command line both read it here.
#pragma once

#include <string>
#include <string_view>

namespace chicago {

// The decimal separator of the regional settings as UTF-8: that of the
// locale named by LC_ALL, else LC_NUMERIC, else LANG (an empty variable
// counts as unset), else "C"; "." where the name is "C", "POSIX" or one Qt
// cannot place.
std::string RegionalDecimalSeparator();

// The decimal separator QLocale(name) has, name read byte for byte as
// Latin-1, as environment variables are: "language[_Script][_TERRITORY]"
// with "_" or "-" between the parts, anything from a "." or "@" on (a
// codeset, a modifier) or after the territory ignored; the codes in any case
// but the script's, which must be written "Latn". "." for "C", "POSIX", an
// unknown language or a name that is none.
std::string DecimalSeparatorForLocaleName(std::string_view name);

// A number text written with "." as its decimal point (to_chars and the
// like), with separator in place of the point; a text without a point comes
// back as it is. Every regional number text is written through here.
std::string WithDecimalSeparator(std::string numberText, std::string_view separator);

}  // namespace chicago
