// A TOML text scanned before any parser sees it, for what the parser
// (toml++) cannot be given safely:
//  - nesting: it descends once a level, so a text of a hundred thousand
//    levels (a dotted key or a table header of as many parts, or as many
//    brackets) would run it out of stack;
//  - characters its whitespace test (toml++ 3.3) has no answer for, which
//    it reaches outside quotes and after a multi-line string's line-ending
//    backslash: U+00A1 to U+0499, U+2C8E to U+3087 (but U+3000) and U+FB06
//    to U+FEFE.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace chicago {

// The deepest nesting a formula or report-info file may have, counted on
// each line: each bracket or brace still open is a level, and so is each
// dot of a key (a table header's and a key's are counted apart). The files
// of the README's layouts go 3 deep.
inline constexpr int kMostTomlNesting = 32;

// A place in a text: its line and column, each from 1 (the column counted
// in bytes).
struct TTextPlace {
    std::size_t line = 1;
    std::size_t column = 1;
};

struct TTomlScanFault {
    TTextPlace place;
    // "nested deeper than 32 levels (brackets, braces and the dots of
    // keys)", "a character that is not ASCII outside quotes", "a character
    // this reader cannot take after a line-ending backslash (U+00B7)".
    std::string problem;
};

// The first place where the text nests deeper than kMostTomlNesting, holds
// a character other than ASCII outside strings and comments (never TOML
// there; a byte order mark may begin the text), or, in a multi-line basic
// string, one of the characters above as the first after a backslash and
// the spaces, tabs and line ends that follow it. Nothing when there is
// none. The text need not be valid TOML otherwise.
std::optional<TTomlScanFault> ScanTomlText(std::string_view text);

}  // namespace chicago
