// The user's regional settings.
#pragma once

#include <string>

namespace chicago {

// The decimal separator of the user's regional settings as QLocale::system()
// reads them (from LC_ALL, LC_NUMERIC or LANG), as UTF-8; "." where they set
// none. The command line reads the same separator without Qt under its own
// name (cli/regional.h), so a program linking both has one definition of
// each.
std::string SystemDecimalSeparator();

}  // namespace chicago
