#include "platform/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chicago {
namespace {

struct TRule {
    const char* name;
    const char* valueName;
};
const TRule kTable[] = {{"--flag", nullptr}, {"--file", "FILE"}};

// The arguments as the reader saw them, one word each: "text:X", "after:X"
// (a text after "--"), "--flag", "--file=X", or the problem in both
// wordings, "plain | with forms".
std::vector<std::string> Read(const std::vector<std::string>& arguments, TEmptyValues empties)
{
    std::vector<std::string> seen;
    TOptionReader reader(arguments, TableLookup(kTable), empties);
    while (const std::optional<TArgument> a = reader.Next()) {
        switch (a->kind) {
        case TArgument::TKind::Text:
            seen.push_back((a->afterOptions ? "after:" : "text:") + a->value);
            break;
        case TArgument::TKind::Option:
            seen.push_back(kTable[a->row->index].valueName ? a->name + "=" + a->value : a->name);
            break;
        case TArgument::TKind::Problem:
            seen.push_back(OptionProblemText(*a, TOptionWording::Plain) + " | " +
                           OptionProblemText(*a, TOptionWording::WithForms));
            break;
        }
    }
    return seen;
}

TEST(OptionReader, ReadsOptionsValuesAndTextsInOrder)
{
    struct TCase {
        std::vector<std::string> arguments;
        std::vector<std::string> seen;
    };
    const TCase cases[] = {
        {{}, {}},
        {{"a", "--flag", "b"}, {"text:a", "--flag", "text:b"}},
        {{"--file", "x", "--file=y=z"}, {"--file=x", "--file=y=z"}},
        // A text beginning with one "-", or "-" alone, is the program's to judge.
        {{"-5", "-", "-x"}, {"text:-5", "text:-", "text:-x"}},
        // "--" ends the options; a second "--" is a text.
        {{"a", "--", "--flag", "--", "-x"}, {"text:a", "after:--flag", "after:--", "after:-x"}},
        // "--file=" takes any text, "--file" the next argument unless it is an option.
        {{"--file=--flag"}, {"--file=--flag"}},
        {{"--file", "-x"}, {"--file=-x"}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Read(c.arguments, TEmptyValues::Refused), c.seen) << c.arguments.size();
    }
}

TEST(OptionReader, AProblemIsTheLastWordInEitherWording)
{
    struct TCase {
        std::vector<std::string> arguments;
        TEmptyValues empties;
        std::vector<std::string> seen;
    };
    const TCase cases[] = {
        {{"a", "--flg", "--also-unknown"}, TEmptyValues::Refused,
         {"text:a", "unknown option '--flg' | unknown option '--flg'"}},
        {{"--flag=1", "b"}, TEmptyValues::Refused,
         {"--flag takes no value | --flag takes no value: '--flag=1'"}},
        {{"--file"}, TEmptyValues::Refused, {"--file needs a value | --file needs a value: --file FILE"}},
        {{"--file", "--flag"}, TEmptyValues::Refused,
         {"--file needs a value, not the option '--flag' | --file needs a value (--file FILE), not the option '--flag'"}},
        {{"--file", "--"}, TEmptyValues::Refused,
         {"--file needs a value, not the option '--' | --file needs a value (--file FILE), not the option '--'"}},
        {{"--file=", "b"}, TEmptyValues::Refused, {"--file needs a value | --file needs a value: --file FILE"}},
        {{"--file", ""}, TEmptyValues::Refused, {"--file needs a value | --file needs a value: --file FILE"}},
        {{"--file=", "--file", ""}, TEmptyValues::Taken, {"--file=", "--file="}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Read(c.arguments, c.empties), c.seen) << c.arguments.front();
    }
}

}  // namespace
}  // namespace chicago
