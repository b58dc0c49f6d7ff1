// The scan that runs before a TOML parser sees a file.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/toml_scan.h"

namespace chicago {
namespace {

std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(TomlScan, TheLayoutsFilesPassAndOneLevelTooManyIsFoundWhereItIs)
{
    const std::string banded = "[source]\ncity = \"苏州\"  # 2025\n[[banded]]\nA = [1.5, 2.25, 0.0]\n"
                               "date = 1979-05-27T07:32:00.999\n";
    EXPECT_FALSE(ScanTomlText(banded));
    const std::string atLimit = std::string("a") + Repeated(".a", kMostTomlNesting - 1) + " = 1\n";
    EXPECT_FALSE(ScanTomlText(atLimit));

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
        const std::optional<TTomlScanFault> fault = ScanTomlText(c.text);
        ASSERT_TRUE(fault) << c.name;
        EXPECT_EQ(fault->place.line, c.line) << c.name;
        EXPECT_EQ(fault->place.column, c.column) << c.name;
        EXPECT_EQ(fault->problem, "nested deeper than 32 levels (brackets, braces and the dots of keys)") << c.name;
    }
}

TEST(TomlScan, StringsAndCommentsAreNoLevels)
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
        EXPECT_FALSE(ScanTomlText(text)) << text;
    // An unclosed string ends at its line; what follows counts again.
    EXPECT_TRUE(ScanTomlText(std::string("k = \"open\n") + many));
}

// toml++ 3.3 reaches the "unreachable" end of its whitespace test for some
// characters; the scan keeps them from it where it would test them.
TEST(TomlScan, CharactersTheParserCannotTakeAreFoundFirst)
{
    struct TCase {
        std::string text;
        std::size_t line, column;
        const char* problem;  // nullptr: the text passes
    };
    const char* outside = "a character that is not ASCII outside quotes";
    const TCase cases[] = {
        {"\xEF\xBB\xBF[source]\ncity = \"苏州 · 《公式》\" # 注释 ·\n", 0, 0, nullptr},
        {"x = \"\"\"\\\n   苏州\"\"\"\n", 0, 0, nullptr},
        {"x = '''\\\n · '''\n", 0, 0, nullptr},
        {"56·lg = 1\n", 1, 3, outside},
        {"x = 1\ny = 2 苏\n", 2, 7, outside},
        // A value that is no string runs to a space, comma, bracket or #: a
        // quote inside it opens no string.
        {"x =+\"\"\"·\"", 1, 8, outside},
        {"n = 17'a·'", 1, 9, outside},
        // A date runs on past a space, as a date-time may be written.
        {"d = 2026-12-21 8 \"·\"", 1, 19, outside},
        {"d = 2026-12-21 8\"·\"", 1, 18, outside},
        {"d = 2026-12-21 07:32:00\ne = \"·\"", 0, 0, nullptr},
        {"d = 2026-12-21 # ·\n", 0, 0, nullptr},
        // A multi-line string ends after up to five quotes.
        {"x=\"\"\"\"\"\"\"·\"\"", 1, 10, outside},
        {"x='''''''·'", 1, 10, outside},
        {"x=\"\"\"a\"\"\"\"\"\ny = '·'", 0, 0, nullptr},
        {"a = [1, {b = 2, c = \"·\"}, \"·\"]\nd.\"·\" = 3\n", 0, 0, nullptr},
        {"x = \"\"\"\\\n   ·\"\"\"\n", 2, 4, "a character this reader cannot take after a line-ending backslash (U+00B7)"},
        // The parser's whitespace after a line-ending backslash includes
        // U+FEFF and U+3000.
        {"x = \"\"\"\\\n\xEF\xBB\xBF\t\xE3\x80\x80 ·\"\"\"", 2, 9,
         "a character this reader cannot take after a line-ending backslash (U+00B7)"},
        {"x = \"\"\"a\\《\"\"\"\n", 1, 10, "a character this reader cannot take after a line-ending backslash (U+300A)"},
        {"x = \"\"\"\\ \t\r\n\n\xEF\xBB\xB7\"\"\"", 3, 1,
         "a character this reader cannot take after a line-ending backslash (U+FEF7)"},
    };
    for (const TCase& c : cases) {
        const std::optional<TTomlScanFault> fault = ScanTomlText(c.text);
        if (c.problem == nullptr) {
            EXPECT_FALSE(fault) << c.text << ": " << (fault ? fault->problem : "");
            continue;
        }
        ASSERT_TRUE(fault) << c.text;
        EXPECT_EQ(fault->problem, c.problem) << c.text;
        EXPECT_EQ(fault->place.line, c.line) << c.text;
        EXPECT_EQ(fault->place.column, c.column) << c.text;
    }
}

}  // namespace
}  // namespace chicago
