// The formats a picture of the chart is saved in, and how a file's name
// chooses one: the same rule for the command line and the windows.
#pragma once

#include <optional>
#include <string_view>

namespace chicago {

enum class TPictureFormat { Png, Svg, Pdf };

// A picture's size in pixels unless one is asked for, and the smallest and
// largest side one may have.
inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 600;
inline constexpr int kSmallestPictureSide = 16;
inline constexpr int kLargestPictureSide = 8192;

// The format named by a file's extension (.png, .svg or .pdf, any case);
// none for any other name.
std::optional<TPictureFormat> PictureFormatForPath(std::string_view path);

}  // namespace chicago
