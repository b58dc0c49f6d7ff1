// How deep a TOML text nests, found by a scan of its characters before any
// parser sees it: a parser descends once a level, so a text of a hundred
// thousand levels (a dotted key or a table header of as many parts, or as
// many brackets) would run it out of stack.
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

// Where the text first nests deeper than kMostTomlNesting, or nothing when
// it does not. Strings (basic, literal, multi-line) and comments are passed
// over; the text need not be valid TOML.
std::optional<TTextPlace> TooDeepTomlNesting(std::string_view text);

// "nested deeper than 32 levels (brackets, braces and the dots of keys)".
std::string TomlNestingProblem();

}  // namespace chicago
