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

}  // namespace
}  // namespace chicago
