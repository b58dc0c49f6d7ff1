#include "export/picture_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace chicago {

std::optional<TPictureFormat> PictureFormatForPath(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "png")
        return TPictureFormat::Png;
    if (ext == "svg")
        return TPictureFormat::Svg;
    if (ext == "pdf")
        return TPictureFormat::Pdf;
    return std::nullopt;
}

}  // namespace chicago
