// The texts the programs say in a language of the user's: a message is its
// English pattern, which is also the key of its translations, with %1 to %9
// standing for its arguments (numbers, names, paths: never translated).
// The translations are gettext catalogs (translations/*.po), compiled with
// msgfmt for the command line and with Qt's lconvert for the windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chicago {

struct TMessage {
    TMessage() = default;
    TMessage(std::string pattern_, std::vector<std::string> args_ = {}, std::string where_ = {})
        : pattern(std::move(pattern_)), args(std::move(args_)), where(std::move(where_))
    {
    }

    std::string pattern;
    std::vector<std::string> args;
    // What the message is about, written before it as it is, in every
    // language: "storm.csv: ", "--step: ". Empty for most.
    std::string where;

    // The message in English: `where`, then the pattern with its arguments
    // put in.
    std::string English() const;
    // The same message about `what`: "what: " before the rest.
    TMessage About(const std::string& what) const;
    // No message: what the checks that find nothing wrong give.
    bool empty() const { return pattern.empty(); }
};

// `pattern` with %1 .. %9 replaced by args[0] .. args[8]; a % followed by
// anything else, or by a number past the arguments, stays as it is.
std::string FillPattern(std::string_view pattern, const std::vector<std::string>& args);

// A compiled gettext catalog (.mo) held in memory, of either byte order.
// A catalog that cannot be read holds no translations.
class TMessageCatalog {
public:
    TMessageCatalog() = default;
    explicit TMessageCatalog(std::string_view mo);

    // The translation of `msgid`; empty when the catalog has none.
    std::string_view Find(std::string_view msgid) const;
    bool Empty() const { return count_ == 0; }

private:
    std::uint32_t Word(std::size_t at) const;
    std::string_view Text(std::size_t table, std::uint32_t index) const;

    std::string_view mo_;
    bool swapped_ = false;
    std::uint32_t count_ = 0;
    std::uint32_t originals_ = 0;
    std::uint32_t translations_ = 0;
};

// `message` in the catalog's language, each argument and its `where` as
// they are; English where the catalog has no translation.
std::string Translate(const TMessageCatalog& catalog, const TMessage& message);

// The Chinese catalog built into the programs (translations/*_zh_CN.po).
std::string_view ChineseCatalogBytes();
const TMessageCatalog& ChineseCatalog();

// Whether the user's language for messages is Chinese: the first of
// LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set
// names it (zh, zh_CN, zh_TW.UTF-8, ...), as gettext reads them; a C or
// POSIX locale is English. On Windows, without those, the user's interface
// language.
bool UserPrefersChinese();

// The two languages the programs speak.
enum class TLanguage { Chinese, English };

// --lang's values: "zh" or "en"; nothing for any other text.
std::optional<TLanguage> LanguageForName(std::string_view name);

// `message` in `language`: as written in English, or from the Chinese
// catalog.
std::string MessageIn(TLanguage language, const TMessage& message);

}  // namespace chicago
