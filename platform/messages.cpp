#include "platform/messages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace chicago {

std::string TMessage::English() const { return where + FillPattern(pattern, args); }

TMessage TMessage::About(const std::string& what) const { return {pattern, args, what + ": " + where}; }

std::string FillPattern(std::string_view pattern, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {
constexpr std::uint32_t kMagic = 0x950412de;
}  // namespace

std::uint32_t TMessageCatalog::Word(std::size_t at) const
{
    if (at + 4 > mo_.size())
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(mo_.data() + at);
    const std::uint32_t little = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    const std::uint32_t big = b[3] | (b[2] << 8) | (b[1] << 16) | (static_cast<std::uint32_t>(b[0]) << 24);
    return swapped_ ? big : little;
}

TMessageCatalog::TMessageCatalog(std::string_view mo) : mo_(mo)
{
    if (Word(0) != kMagic) {
        swapped_ = true;
        if (Word(0) != kMagic)
            return;
    }
    const std::uint32_t count = Word(8);
    const std::uint32_t originals = Word(12);
    const std::uint32_t translations = Word(16);
    // Both tables of (length, offset) pairs within the file.
    if (originals > mo.size() || translations > mo.size() || count > (mo.size() - originals) / 8 ||
        count > (mo.size() - translations) / 8)
        return;
    count_ = count;
    originals_ = originals;
    translations_ = translations;
}

std::string_view TMessageCatalog::Text(std::size_t table, std::uint32_t index) const
{
    const std::uint32_t length = Word(table + 8 * std::size_t{index});
    const std::uint32_t offset = Word(table + 8 * std::size_t{index} + 4);
    if (offset > mo_.size() || length > mo_.size() - offset)
        return {};
    return mo_.substr(offset, length);
}

std::string_view TMessageCatalog::Find(std::string_view msgid) const
{
    // msgfmt writes the originals sorted by their bytes.
    std::uint32_t low = 0, high = count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::string_view original = Text(originals_, middle);
        const int order = original.compare(msgid);
        if (order == 0)
            return Text(translations_, middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return {};
}

std::string Translate(const TMessageCatalog& catalog, const TMessage& message)
{
    const std::string_view translated = message.pattern.empty() ? std::string_view() : catalog.Find(message.pattern);
    return message.where + FillPattern(translated.empty() ? std::string_view(message.pattern) : translated, message.args);
}

const TMessageCatalog& ChineseCatalog()
{
    static const TMessageCatalog catalog(ChineseCatalogBytes());
    return catalog;
}

std::optional<TLanguage> LanguageForName(std::string_view name)
{
    if (name == "zh")
        return TLanguage::Chinese;
    if (name == "en")
        return TLanguage::English;
    return std::nullopt;
}

std::string MessageIn(TLanguage language, const TMessage& message)
{
    return language == TLanguage::Chinese ? Translate(ChineseCatalog(), message) : message.English();
}

bool UserPrefersChinese()
{
    const auto chinese = [](const char* name) { return std::strncmp(name, "zh", 2) == 0; };
    const auto given = [](const char* variable) -> const char* {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if ((locale = given(variable)) != nullptr)
            break;
    const bool plain = locale != nullptr && (std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 ||
                                             std::strcmp(locale, "POSIX") == 0);
    // gettext takes LANGUAGE before the locale, except in the C locale.
    if (const char* language = given("LANGUAGE"); language != nullptr && !plain)
        return chinese(language);
    if (locale != nullptr)
        return chinese(locale);
#ifdef _WIN32
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
#else
    return false;
#endif
}

}  // namespace chicago
