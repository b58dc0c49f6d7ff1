// Reading the exports as their consumers do: CR LF lines, fields, numbers.
#pragma once

#include <string>
#include <vector>

namespace chicago::testing {

// The lines of a text whose every line ends in CR LF; a stray LF or CR, or
// a last line without its end, fails the test.
std::vector<std::string> CrLfLines(const std::string& text);

// The fields of a line between the separators.
std::vector<std::string> Split(const std::string& text, char between);

// A number as a machine reads it: the whole text, "." decimals.
double ReadNumber(const std::string& text);

}  // namespace chicago::testing
