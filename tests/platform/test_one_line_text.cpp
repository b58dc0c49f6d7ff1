#include <string>

#include <gtest/gtest.h>

#include "platform/one_line_text.h"

namespace chicago {
namespace {

TEST(OneLineText, ControlCharactersAreEscapedAndTheRestKept)
{
    const std::pair<std::string, std::string> cases[] = {
        {"mm/min", "mm/min"},
        {"a\nb", "a\\nb"},
        {"a\r\nb", "a\\r\\nb"},
        {"\tx", "\\tx"},
        {std::string("\0\x01\x1f\x7f", 4), "\\x00\\x01\\x1F\\x7F"},
        {"L/(s·ha) 苏州", "L/(s·ha) 苏州"},
        {"C:\\rain\\x.csv", "C:\\rain\\x.csv"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(OneLineText(text), expected) << text;
}

TEST(OneLineText, ALongTextIsCutBetweenCharacters)
{
    EXPECT_EQ(OneLineText(std::string(kMostQuoted, 'a')), std::string(kMostQuoted, 'a'));
    EXPECT_EQ(OneLineText(std::string(kMostQuoted + 1, 'a')), std::string(kMostQuoted, 'a') + "…");
    // 苏 is three bytes: one that would be cut in two is left out whole.
    std::string chinese;
    while (chinese.size() < kMostQuoted + 3)
        chinese += "苏";
    const std::string cut = OneLineText(chinese);
    EXPECT_EQ(cut, chinese.substr(0, kMostQuoted / 3 * 3) + "…");
    EXPECT_EQ(OneLineText(std::string(17 << 20, '\0')).size(), 4 * kMostQuoted + std::string("…").size());
}

}  // namespace
}  // namespace chicago
