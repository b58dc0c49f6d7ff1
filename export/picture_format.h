// The formats a picture of the chart is saved in, and how a file's name
// chooses one: the same rule for the command line and the windows.
#pragma once

#include <optional>
#include <string_view>

namespace chicago {

enum class TPictureFormat { Png, Svg, Pdf };

// The format named by a file's extension (.png, .svg or .pdf, any case);
// none for any other name.
std::optional<TPictureFormat> PictureFormatForPath(std::string_view path);

}  // namespace chicago
