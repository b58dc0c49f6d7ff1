// The one conversion between the program's UTF-8 path texts and
// std::filesystem::path. A path built from a std::string is read in the
// system's narrow code page, which on Windows is not UTF-8: every path the
// program hands to std::filesystem goes through here instead.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace chicago {

std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace chicago
