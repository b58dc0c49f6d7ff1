#include "formula/toml_reading.h"

#include <optional>

#include "platform/one_line_text.h"
#include "platform/toml_scan.h"

namespace chicago {

toml::table ParseToml(std::string_view text, const std::string& name)
{
    // Nothing the parser cannot be given safely reaches it: nesting that
    // would run it out of stack, characters it has no answer for.
    if (const std::optional<TTomlScanFault> fault = ScanTomlText(text))
        throw ETomlSyntax(static_cast<std::int64_t>(fault->place.line), static_cast<std::int64_t>(fault->place.column),
                          fault->problem);
    try {
        return toml::parse(text, name);
    } catch (const toml::parse_error& e) {
        throw ETomlSyntax(e.source().begin.line, e.source().begin.column, OneLineText(e.description()));
    }
}

std::string TomlPlace(const std::string& file, std::string_view table, int index, std::string_view key)
{
    std::string where = file;
    where += ": [";
    where += table;
    where += ']';
    if (index > 0) {
        where += ' ';
        where += std::to_string(index);
    }
    if (!key.empty()) {
        where += index > 0 ? ", " : " ";
        where += OneLineText(key);
    }
    return where;
}

}  // namespace chicago
