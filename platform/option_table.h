// The command lines' one rule for reading options, by a table of the
// options each program knows.
//
// An option is "--name", its value the next argument or the text after
// "--name=". A value given as the next argument never begins with "--"
// (an option name there means the value was forgotten); "--name=" takes
// any text. "--" ends the options: every argument after it is a text.
// Every other argument is a text, in order, wherever it stands; what a
// text beginning with "-" or "/" means is the program's to say.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chicago {

// What the reader needs of a table's row: its place in the table, and the
// name of the value in the help text, or nullptr for a flag.
struct TOptionRow {
    std::size_t index = 0;
    const char* valueName = nullptr;
};
using TOptionLookup = std::function<std::optional<TOptionRow>(std::string_view name)>;

// The lookup of a table whose rows have `name` ("--name") and `valueName`.
template <class TRule, std::size_t N>
TOptionLookup TableLookup(const TRule (&table)[N])
{
    return [&table](std::string_view name) -> std::optional<TOptionRow> {
        for (std::size_t k = 0; k < N; ++k)
            if (name == table[k].name)
                return TOptionRow{k, table[k].valueName};
        return std::nullopt;
    };
}

enum class TOptionProblem {
    None,
    Unknown,         // "--name" is not in the table
    ValueForFlag,    // "--flag=..."
    MissingValue,    // the last argument, or an empty value where empties are refused
    OptionForValue,  // "--name --other": the value forgotten
};

// One argument as read: a text, an option with its value, or a problem.
struct TArgument {
    enum class TKind { Text, Option, Problem };
    TKind kind = TKind::Text;
    std::string text;                // the argument as typed
    bool afterOptions = false;       // a text after "--"
    std::string name;                // an option's name, without "=" and its value
    std::optional<TOptionRow> row;   // an option's row in the table
    std::string value;               // an option's value, or the text
    TOptionProblem problem = TOptionProblem::None;
    std::string next;  // OptionForValue: the option met where the value should be
};

// Whether "--name=" (or an empty next argument) gives a value.
enum class TEmptyValues { Taken, Refused };

class TOptionReader {
public:
    TOptionReader(const std::vector<std::string>& arguments, TOptionLookup lookup, TEmptyValues empties);

    // The next argument ("--" itself is passed over), or nothing at the end.
    // A problem is the reader's last word: after it nothing more is read.
    std::optional<TArgument> Next();

private:
    const std::vector<std::string>& arguments_;
    TOptionLookup lookup_;
    TEmptyValues empties_;
    std::size_t at_ = 0;
    bool optionsEnded_ = false;
};

// How a program words the reader's problems:
//   Plain:      "--name needs a value", "--name takes no value",
//               "--name needs a value, not the option '--other'"
//   WithForms:  the same with the option's form, "--name VALUE", and for
//               a flag the argument as typed
// "unknown option '--name'" in both.
enum class TOptionWording { Plain, WithForms };
std::string OptionProblemText(const TArgument& problem, TOptionWording wording);

}  // namespace chicago
