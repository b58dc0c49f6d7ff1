#include "formula/toml_reading.h"

namespace chicago {

toml::table ParseToml(std::string_view text, const std::string& name)
{
    try {
        return toml::parse(text, name);
    } catch (const toml::parse_error& e) {
        throw ETomlSyntax(e.source().begin.line, e.source().begin.column, std::string(e.description()));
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
        where += key;
    }
    return where;
}

}  // namespace chicago
