// How a file's name chooses a picture's format, for both front ends.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "export/picture_format.h"

namespace chicago {
namespace {

TEST(PlotFormat, FollowsTheExtensionInAnyCase)
{
    const std::vector<std::pair<std::string, int>> cases{
        {"a.png", 0}, {"a.PNG", 0}, {"a.svg", 1}, {"dir/a.Svg", 1}, {"a.pdf", 2}, {"a.PDF", 2},
        {"a.jpg", -1}, {"pdf", -1}, {"a.pdf/b", -1}, {"a.", -1}};
    for (const auto& [path, expected] : cases) {
        const std::optional<TPictureFormat> format = PictureFormatForPath(path);
        EXPECT_EQ(format ? static_cast<int>(*format) : -1, expected) << path;
    }
}

}  // namespace
}  // namespace chicago
