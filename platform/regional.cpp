#include "platform/regional.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

#include "platform/locale_decimal_lookup.h"

namespace chicago {

namespace {

namespace table {

struct TCode {
    char code[5];
    std::uint16_t id;
};

struct TLanguageSeparator {
    std::uint16_t language;
    std::uint8_t separator;
};

struct TException {
    std::uint16_t language, script, territory;
    std::uint8_t separator;
};

#include "platform/locale_decimal_table.inc"

}  // namespace table

// The id of code in a table sorted by code.
template <std::size_t N>
std::optional<int> FindCode(const table::TCode (&codes)[N], std::string_view code)
{
    const auto* found = std::lower_bound(std::begin(codes), std::end(codes), code,
                                         [](const table::TCode& c, std::string_view k) { return k.compare(c.code) > 0; });
    if (found == std::end(codes) || found->code != code)
        return std::nullopt;
    return found->id;
}

std::string AsciiCase(std::string_view s, bool upper)
{
    std::string out(s);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

struct TNameParts {
    std::string_view language, script, territory;
};

// Splits a name the way Qt does: up to three tags, each ending at "_", "-",
// "." or "@"; the second is the script when it is a script code, else the
// territory. Fails without a language tag of two or three characters.
std::optional<TNameParts> SplitLocaleName(std::string_view name)
{
    enum class TState { Language, Script, Territory, Done };
    TState state = TState::Language;
    TNameParts parts;
    while (!name.empty() && state != TState::Done) {
        const std::string_view tag = name.substr(0, name.find_first_of("_-.@"));
        if (tag.empty())
            break;
        name.remove_prefix(tag.size());
        const bool more = !name.empty();
        if (more)
            name.remove_prefix(1);
        switch (state) {
        case TState::Language:
            if (tag.size() != 2 && tag.size() != 3)
                return std::nullopt;
            parts.language = tag;
            state = more ? TState::Script : TState::Done;
            break;
        case TState::Script:
            if (FindCode(table::kScriptCodes, tag)) {
                parts.script = tag;
                state = more ? TState::Territory : TState::Done;
                break;
            }
            [[fallthrough]];
        case TState::Territory:
            parts.territory = tag;
            state = TState::Done;
            break;
        case TState::Done:
            break;
        }
    }
    if (state == TState::Language)
        return std::nullopt;
    return parts;
}

}  // namespace

std::string DecimalSeparatorForLocaleName(std::string_view name)
{
    const std::optional<TNameParts> parts = SplitLocaleName(name);
    if (!parts)
        return ".";
    const std::optional<int> found = FindCode(table::kLanguageCodes, AsciiCase(parts->language, false));
    if (!found)
        return ".";
    const int language = *found;
    // 0 is "any"; "Zzzz", no script, has that id too.
    const int script = FindCode(table::kScriptCodes, parts->script).value_or(0);
    const int territory = FindCode(table::kTerritoryCodes, AsciiCase(parts->territory, true)).value_or(0);

    const auto exception = [](int l, int s, int t) -> std::optional<int> {
        const table::TException key{static_cast<std::uint16_t>(l), static_cast<std::uint16_t>(s),
                                    static_cast<std::uint16_t>(t), 0};
        const auto less = [](const table::TException& x, const table::TException& y) {
            return std::tie(x.language, x.script, x.territory) < std::tie(y.language, y.script, y.territory);
        };
        const auto* found = std::lower_bound(std::begin(table::kExceptions), std::end(table::kExceptions), key, less);
        if (found == std::end(table::kExceptions) || less(key, *found))
            return std::nullopt;
        return found->separator;
    };
    const auto languageSeparator = [](int l) -> int {
        const auto* found = std::lower_bound(
            std::begin(table::kLanguageSeparators), std::end(table::kLanguageSeparators), l,
            [](const table::TLanguageSeparator& x, int k) { return x.language < k; });
        if (found == std::end(table::kLanguageSeparators) || found->language != l)
            return 0;
        return found->separator;
    };
    const std::string separator =
        table::kSeparators[locale_decimal::SeparatorIndex(language, script, territory, exception, languageSeparator)];
    return separator.empty() ? "." : separator;
}

std::string WithDecimalSeparator(std::string numberText, std::string_view separator)
{
    if (const std::size_t point = numberText.find('.'); point != std::string::npos)
        numberText.replace(point, 1, separator);
    return numberText;
}

}  // namespace chicago
