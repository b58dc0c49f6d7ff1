// A text as a message quotes it: on one line, whatever it holds.
#pragma once

#include <string>
#include <string_view>

namespace chicago {

// The text with each line break, tab and other control character (below
// U+0020, and U+007F) written as an escape: \n, \r, \t, else \xHH. Other
// bytes, UTF-8 included, stay as they are.
std::string OneLineText(std::string_view text);

}  // namespace chicago
