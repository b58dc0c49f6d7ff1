// Writes platform/locale_decimal_table.inc: the decimal separator of every locale
// name the installed Qt knows, for the command line, which reads the regional
// settings without Qt. Usage: locale_table_gen OUTPUT
//
// Every language Qt has a code for is tried with every script (and none) and
// every territory (and none), exactly as a locale name would reach QLocale;
// what the compact table gives back is checked against all of them before
// anything is written.
#include <QLocale>
#include <QString>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/locale_decimal_lookup.h"
#include "cli/tools/locale_codes.h"

namespace {

using namespace chicago;
using locale_codes::TCode;

using TKey = std::tuple<int, int, int>;  // language, script, territory

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The text of s as a C++ string literal, other than printable ASCII in octal.
std::string Literal(const std::string& s)
{
    std::string out = "\"";
    for (const unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%03o", c);
            out += buffer;
        }
    }
    return out + "\"";
}

// Every language Qt has a code for, each once; empty, with the reason on
// standard error, when a code does not read back as its language.
std::vector<int> Languages(const std::vector<TCode>& languageCodes)
{
    std::set<int> languageSet;
    for (const TCode& c : languageCodes)
        languageSet.insert(c.id);
    const std::vector<int> languages(languageSet.begin(), languageSet.end());
    for (const int l : languages) {
        const QString code = QLocale::languageToCode(QLocale::Language(l));
        if (QLocale::codeToLanguage(code) != QLocale::Language(l)) {
            std::fprintf(stderr, "language %d: its code %s reads back as another\n", l, qPrintable(code));
            return {};
        }
    }
    return languages;
}

// The separator of every combination, as Qt gives it for the name.
class TActualSeparators {
public:
    explicit TActualSeparators(const std::vector<int>& languages)
        : languages_(languages), values_(languages.size() * kScripts * kTerritories)
    {
        std::vector<std::thread> workers;
        const unsigned count = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned w = 0; w < count; ++w)
            workers.emplace_back([this, w, count] {
                for (std::size_t li = w; li < languages_.size(); li += count)
                    for (int s = 0; s < kScripts; ++s)
                        for (int t = 0; t < kTerritories; ++t) {
                            const QString name = locale_codes::LocaleName(
                                QLocale::Language(languages_[li]), QLocale::Script(s), QLocale::Territory(t));
                            QString point = QLocale(name).decimalPoint();
                            At(li, s, t) = point.isEmpty() ? std::string(".") : Utf8(point);
                        }
            });
        for (std::thread& w : workers)
            w.join();
    }

    static constexpr int kScripts = QLocale::LastScript + 1;
    static constexpr int kTerritories = QLocale::LastTerritory + 1;

    const std::vector<int>& languages() const { return languages_; }
    const std::vector<std::string>& values() const { return values_; }
    const std::string& At(std::size_t li, int s, int t) const { return values_[Index(li, s, t)]; }

private:
    std::string& At(std::size_t li, int s, int t) { return values_[Index(li, s, t)]; }
    static std::size_t Index(std::size_t li, int s, int t)
    {
        return (li * kScripts + static_cast<std::size_t>(s)) * kTerritories + static_cast<std::size_t>(t);
    }

    const std::vector<int>& languages_;
    std::vector<std::string> values_;
};

// The compact table: the separators ("." first), each language's own, and
// the combinations that differ from the guess.
struct TTable {
    std::vector<std::string> separators{"."};
    std::map<std::string, int> separatorIndex{{".", 0}};
    std::map<int, int> languageSeparator;
    std::map<TKey, int> exceptions;

    int Lookup(int l, int s, int t) const
    {
        const auto exception = [&](int l, int s, int t) -> std::optional<int> {
            const auto found = exceptions.find({l, s, t});
            if (found == exceptions.end())
                return std::nullopt;
            return found->second;
        };
        const auto own = [&](int l) { return languageSeparator.at(l); };
        return locale_decimal::SeparatorIndex(l, s, t, exception, own);
    }
};

TTable BuildTable(const TActualSeparators& actual)
{
    TTable table;
    for (const std::string& s : actual.values())
        if (table.separatorIndex.emplace(s, static_cast<int>(table.separators.size())).second)
            table.separators.push_back(s);
    constexpr int scripts = TActualSeparators::kScripts;
    constexpr int territories = TActualSeparators::kTerritories;
    // The guesses for a combination rest on the smaller ones alone, so
    // these go first.
    const std::vector<int>& languages = actual.languages();
    for (std::size_t li = 0; li < languages.size(); ++li) {
        const int l = languages[li];
        table.languageSeparator[l] = table.separatorIndex.at(actual.At(li, 0, 0));
        const auto keep = [&](int s, int t) {
            const int want = table.separatorIndex.at(actual.At(li, s, t));
            if (table.Lookup(l, s, t) != want)
                table.exceptions[{l, s, t}] = want;
        };
        for (int t = 1; t < territories; ++t)
            keep(0, t);
        for (int s = 1; s < scripts; ++s)
            keep(s, 0);
        for (int s = 1; s < scripts; ++s)
            for (int t = 1; t < territories; ++t)
                keep(s, t);
    }
    return table;
}

// Whether the table gives back every combination; the first it gets wrong
// on standard error.
bool TableAgrees(const TTable& table, const TActualSeparators& actual)
{
    const std::vector<int>& languages = actual.languages();
    for (std::size_t li = 0; li < languages.size(); ++li)
        for (int s = 0; s < TActualSeparators::kScripts; ++s)
            for (int t = 0; t < TActualSeparators::kTerritories; ++t)
                if (table.separators[static_cast<std::size_t>(table.Lookup(languages[li], s, t))] !=
                    actual.At(li, s, t)) {
                    std::fprintf(stderr, "the table gets %s wrong\n",
                                 qPrintable(locale_codes::LocaleName(QLocale::Language(languages[li]),
                                                                     QLocale::Script(s), QLocale::Territory(t))));
                    return false;
                }
    return true;
}

void WriteCodes(std::ostream& out, const char* name, const char* what, const std::vector<TCode>& codes)
{
    out << "// " << what << "\ninline constexpr TCode " << name << "[] = {\n";
    for (std::size_t i = 0; i < codes.size(); ++i)
        out << (i % 8 == 0 ? "    " : " ") << "{\"" << codes[i].code << "\", " << codes[i].id << "},"
            << (i % 8 == 7 || i + 1 == codes.size() ? "\n" : "");
    out << "};\n\n";
}

// The table as the source file the command line includes.
std::string TableSource(const TTable& table, const std::vector<TCode>& languageCodes,
                        const std::vector<TCode>& scriptCodes, const std::vector<TCode>& territoryCodes)
{
    std::ostringstream out;
    out << "// The decimal separator of every locale name Qt " << qVersion() << " knows.\n"
        << "// Written by cli/tools/locale_table_gen.cpp from Qt's own locale data; do not\n"
        << "// edit. After a Qt upgrade, write it again with\n"
        << "//   cmake --build build --target regenerate_locale_table\n"
        << "// (test_regional fails while it differs from what the installed Qt gives).\n"
        << "// Read with platform/locale_decimal_lookup.h.\n\n"
        << "// The separators, UTF-8.\n"
        << "inline constexpr const char* kSeparators[] = {";
    for (std::size_t i = 0; i < table.separators.size(); ++i)
        out << (i ? ", " : "") << Literal(table.separators[i]);
    out << "};\n\n";

    WriteCodes(out, "kLanguageCodes", "Language codes, lower case, by code.", languageCodes);
    WriteCodes(out, "kScriptCodes", "Script codes, exactly as written in a name, by code; Zzzz is no script.",
               scriptCodes);
    WriteCodes(out, "kTerritoryCodes", "Territory codes, upper case, by code.", territoryCodes);

    out << "// Each language's own separator, by language.\n"
        << "inline constexpr TLanguageSeparator kLanguageSeparators[] = {\n";
    std::size_t i = 0;
    for (const auto& [l, sep] : table.languageSeparator) {
        out << (i % 8 == 0 ? "    " : " ") << "{" << l << ", " << sep << "},"
            << (i % 8 == 7 || i + 1 == table.languageSeparator.size() ? "\n" : "");
        ++i;
    }
    out << "};\n\n"
        << "// The combinations that differ from the guess, by language, script,\n"
        << "// territory.\n"
        << "inline constexpr TException kExceptions[] = {\n";
    for (const auto& [key, sep] : table.exceptions) {
        const auto [l, s, t] = key;
        out << "    {" << l << ", " << s << ", " << t << ", " << sep << "},  // "
            << Utf8(locale_codes::LocaleName(QLocale::Language(l), QLocale::Script(s), QLocale::Territory(t)))
            << "\n";
    }
    out << "};\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: locale_table_gen OUTPUT\n");
        return 2;
    }
    // A name Qt cannot place gives the C locale, never the default one; keep
    // the default out of it all the same.
    QLocale::setDefault(QLocale::c());

    const std::vector<TCode> languageCodes = locale_codes::LanguageCodes();
    const std::vector<int> languages = Languages(languageCodes);
    if (languages.empty())
        return 1;
    const TActualSeparators actual(languages);
    const TTable table = BuildTable(actual);
    if (!TableAgrees(table, actual))
        return 1;

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << TableSource(table, languageCodes, locale_codes::ScriptCodes(), locale_codes::TerritoryCodes());
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(stderr, "%zu languages, %zu separators, %zu exceptions\n", languages.size(),
                 table.separators.size(), table.exceptions.size());
    return 0;
}
