// Reading a TOML file, for every reader of one (formula files, report
// sign-offs): the document parsed, and where a value stands named as every
// message of theirs names it,
//   "FILE: [table] key: problem", "FILE: [banded] 2, P_min: problem"
// (the second [[banded]] table).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "platform/errors.h"

namespace chicago {

// A text that is no TOML: where the parser stopped, and why.
class ETomlSyntax : public EException {
public:
    ETomlSyntax(std::int64_t line, std::int64_t column, std::string description)
        : EException(description), line(line), column(column), description(std::move(description))
    {
    }
    std::int64_t line, column;
    std::string description;
};

// The document of a TOML text; name is what the messages call it.
// ETomlSyntax for a text that is no TOML, or that the scan before parsing
// refuses (platform/toml_scan.h: nested deeper than kMostTomlNesting, a
// character the parser cannot take); its description is on one line.
toml::table ParseToml(std::string_view text, const std::string& name);

// "FILE: [table]", with " N" for the Nth of an array of tables (index > 0)
// and the key after it: "FILE: [table] key", "FILE: [table] N, key". The
// key is quoted on one line (platform/one_line_text.h).
std::string TomlPlace(const std::string& file, std::string_view table, int index = 0, std::string_view key = {});

}  // namespace chicago
