// Paths as the program builds them from a folder and a file name.
#pragma once

#include <string>
#include <string_view>

namespace chicago {

// directory/name, or name alone for an empty directory (the working
// directory); no second "/" where directory ends in one.
std::string JoinPath(std::string_view directory, std::string_view name);

}  // namespace chicago
