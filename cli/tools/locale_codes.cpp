#include "cli/tools/locale_codes.h"

#include <algorithm>

namespace chicago::locale_codes {

namespace {

// Calls f with every text of length letters drawn from alphabet.
template <typename F>
void EveryCode(const std::string& alphabet, int length, F f)
{
    std::string code(static_cast<std::size_t>(length), alphabet[0]);
    std::vector<std::size_t> digit(static_cast<std::size_t>(length), 0);
    while (true) {
        for (int i = 0; i < length; ++i)
            code[static_cast<std::size_t>(i)] = alphabet[digit[static_cast<std::size_t>(i)]];
        f(code);
        int i = length - 1;
        while (i >= 0 && ++digit[static_cast<std::size_t>(i)] == alphabet.size())
            digit[static_cast<std::size_t>(i--)] = 0;
        if (i < 0)
            return;
    }
}

const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kUpperAndDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

std::vector<TCode> LanguageCodes()
{
    std::vector<TCode> codes;
    for (const int length : {2, 3})
        EveryCode(kLower, length, [&](const std::string& code) {
            const QLocale::Language id = QLocale::codeToLanguage(QString::fromLatin1(code));
            if (id != QLocale::AnyLanguage)
                codes.push_back({code, static_cast<int>(id)});
        });
    std::sort(codes.begin(), codes.end(), [](const TCode& x, const TCode& y) { return x.code < y.code; });
    return codes;
}

std::vector<TCode> ScriptCodes()
{
    // A script part moves the territory to the third place: "de_X_CH" is
    // Swiss German exactly when X is read as a script, even one German is
    // not written in.
    std::vector<TCode> codes;
    EveryCode(kLower, 3, [&](const std::string& rest) {
        for (const char first : kUpper) {
            const std::string code = first + rest;
            const QString name = QStringLiteral("de_%1_CH").arg(QString::fromLatin1(code));
            if (QLocale(name).territory() == QLocale::Switzerland)
                codes.push_back({code, static_cast<int>(QLocale::codeToScript(QString::fromLatin1(code)))});
        }
    });
    std::sort(codes.begin(), codes.end(), [](const TCode& x, const TCode& y) { return x.code < y.code; });
    return codes;
}

std::vector<TCode> TerritoryCodes()
{
    std::vector<TCode> codes;
    for (const int length : {2, 3})
        EveryCode(kUpperAndDigits, length, [&](const std::string& code) {
            const QLocale::Territory id = QLocale::codeToTerritory(QString::fromLatin1(code));
            if (id != QLocale::AnyTerritory)
                codes.push_back({code, static_cast<int>(id)});
        });
    std::sort(codes.begin(), codes.end(), [](const TCode& x, const TCode& y) { return x.code < y.code; });
    return codes;
}

QString LocaleName(QLocale::Language language, QLocale::Script script, QLocale::Territory territory)
{
    QString name = QLocale::languageToCode(language);
    if (script != QLocale::AnyScript)
        name += u'_' + QLocale::scriptToCode(script);
    if (territory != QLocale::AnyTerritory)
        name += u'_' + QLocale::territoryToCode(territory);
    return name;
}

}  // namespace chicago::locale_codes
