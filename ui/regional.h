// The user's regional settings.
#pragma once

#include <string>

namespace chicago {

// The decimal separator of the user's regional settings (from LC_ALL,
// LC_NUMERIC or LANG), as UTF-8; "." where they set none.
std::string RegionalDecimalSeparator();

}  // namespace chicago
