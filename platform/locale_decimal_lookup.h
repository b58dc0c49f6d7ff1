// How the decimal separator table is read: the rule shared by the lookup
// and the program that writes the table.
#pragma once

#include <optional>

namespace chicago::locale_decimal {

// The separator (its index in the table's list) of Qt's locale for
// language, script and territory (Qt's numbers for them, 0 for "any").
// The table holds each language's own separator and, as exceptions, only the
// combinations that differ from what is guessed here:
//   language and territory  -> the language's;
//   language and script     -> the language's;
//   all three               -> the script's where it differs from the
//                              language's, else the territory's.
// exception(language, script, territory) gives an std::optional<int>;
// languageSeparator(language) an int.
template <typename Exception, typename LanguageSeparator>
int SeparatorIndex(int language, int script, int territory, const Exception& exception,
                   const LanguageSeparator& languageSeparator)
{
    if (script == 0 && territory == 0)
        return languageSeparator(language);
    if (const std::optional<int> found = exception(language, script, territory))
        return *found;
    const int own = SeparatorIndex(language, 0, 0, exception, languageSeparator);
    if (script == 0 || territory == 0)
        return own;
    const int scripts = SeparatorIndex(language, script, 0, exception, languageSeparator);
    if (scripts != own)
        return scripts;
    return SeparatorIndex(language, 0, territory, exception, languageSeparator);
}

}  // namespace chicago::locale_decimal
