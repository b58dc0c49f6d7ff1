// A text as a message quotes it: on one line, whatever it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chicago {

// The text with each line break, tab and other control character (below
// U+0020, and U+007F) written as an escape: \n, \r, \t, else \xHH. Other
// bytes, UTF-8 included, stay as they are. A text longer than kMostQuoted
// bytes is cut there (never inside a UTF-8 character) and ends in "…".
inline constexpr std::size_t kMostQuoted = 200;
std::string OneLineText(std::string_view text);

}  // namespace chicago
