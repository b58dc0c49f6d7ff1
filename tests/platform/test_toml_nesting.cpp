// The nesting scan that runs before a TOML parser sees a file.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/toml_nesting.h"

namespace chicago {
namespace {

std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(TomlNesting, TheLayoutsFilesPassAndOneLevelTooManyIsFoundWhereItIs)
{
    const std::string banded = "[source]\ncity = \"苏州\"  # 2025\n[[banded]]\nA = [1.5, 2.25, 0.0]\n"
                               "date = 1979-05-27T07:32:00.999\n";
    EXPECT_FALSE(TooDeepTomlNesting(banded));
    const std::string atLimit = std::string("a") + Repeated(".a", kMostTomlNesting - 1) + " = 1\n";
    EXPECT_FALSE(TooDeepTomlNesting(atLimit));

    struct TCase {
        const char* name;
        std::string text;
        std::size_t line, column;
    };
    const TCase deep[] = {
        {"dotted key", std::string("x = 1\na") + Repeated(".a", kMostTomlNesting + 1) + " = 1\n", 2, 2 * (kMostTomlNesting + 1)},
        {"table header", std::string("[") + Repeated("a.", 200000) + "a]\n", 1, 2 * kMostTomlNesting + 1},
        {"arrays", std::string("v = ") + Repeated("[", 1000000), 1, 5 + kMostTomlNesting},
        {"inline tables", std::string("v = ") + Repeated("{a=", 40), 1, 5 + 3 * kMostTomlNesting},
    };
    for (const TCase& c : deep) {
        const std::optional<TTextPlace> place = TooDeepTomlNesting(c.text);
        ASSERT_TRUE(place) << c.name;
        EXPECT_EQ(place->line, c.line) << c.name;
        EXPECT_EQ(place->column, c.column) << c.name;
    }
}

TEST(TomlNesting, StringsAndCommentsAreNoLevels)
{
    const std::string many = Repeated("[a.", 100);
    const std::string texts[] = {
        std::string("k = \"") + many + "\"\n",
        std::string("k = '") + many + "'\n",
        std::string("k = \"\"\"\n") + many + "\n\"\"\"\n",
        std::string("k = '''\n") + many + "\n'''\n",
        std::string("k = \"\\\"") + many + "\"\n",
        std::string("# ") + many + "\nk = 1\n",
        std::string("\"") + many + "\" = 1\n",
    };
    for (const std::string& text : texts)
        EXPECT_FALSE(TooDeepTomlNesting(text)) << text;
    // An unclosed string ends at its line; what follows counts again.
    EXPECT_TRUE(TooDeepTomlNesting(std::string("k = \"open\n") + many));
}

}  // namespace
}  // namespace chicago
