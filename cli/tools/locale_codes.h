// The language, script and territory codes Qt's locale names are read with,
// found by asking the installed Qt about every code of the right shape.
#pragma once

#include <QLocale>
#include <QString>

#include <string>
#include <vector>

namespace chicago::locale_codes {

struct TCode {
    std::string code;
    int id = 0;
};

// Every two- or three-letter lower-case code QLocale reads as a language
// (ISO 639 codes of every kind and the legacy ones such as "iw"), by code.
std::vector<TCode> LanguageCodes();

// Every four-letter code a locale name's second part is taken as a script
// for, in the case it must be written in ("Zzzz" stands for no script), by
// code.
std::vector<TCode> ScriptCodes();

// Every two- or three-character upper-case code QLocale reads as a
// territory ("DE", "419"), by code.
std::vector<TCode> TerritoryCodes();

// The name of language, script and territory, the parts that are "any" left
// out: "de", "de_CH", "sr_Latn", "sr_Latn_RS".
QString LocaleName(QLocale::Language language, QLocale::Script script, QLocale::Territory territory);

}  // namespace chicago::locale_codes
