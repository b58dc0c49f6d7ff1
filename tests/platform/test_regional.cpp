// The command line's regional separator against Qt's: the same answer for
// every locale name Qt knows and for names as they appear in environments,
// the same variables read in the same order, and a table in step with the
// installed Qt.
#include <QLocale>
#include <QString>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/regional.h"
#include "cli/tools/locale_codes.h"
#include "tests/support/test_support.h"

namespace chicago {
namespace {

using locale_codes::TCode;

std::string QtSeparator(const std::string& name)
{
    const QString point = QLocale(QString::fromLatin1(name)).decimalPoint();
    return point.isEmpty() ? "." : point.toUtf8().toStdString();
}

// Compares every name; reports the first few that differ and how many.
void ExpectSameAsQt(const std::vector<std::string>& names)
{
    int differing = 0;
    for (const std::string& name : names) {
        const std::string want = QtSeparator(name);
        const std::string got = DecimalSeparatorForLocaleName(name);
        if (got != want && ++differing <= 20)
            ADD_FAILURE() << "\"" << name << "\": Qt gives \"" << want << "\", the table \"" << got << "\"";
    }
    EXPECT_EQ(differing, 0) << "of " << names.size() << " names";
}

TEST(LocaleNameSeparator, AgreesWithQtForEveryLocaleQtHas)
{
    std::vector<std::string> names;
    const QList<QLocale> all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(all.size(), 300);
    for (const QLocale& l : all) {
        const std::string name = l.name().toStdString();
        const std::string full = locale_codes::LocaleName(l.language(), l.script(), l.territory()).toStdString();
        const std::string bcp47 = l.bcp47Name().toStdString();
        for (const std::string& base : {name, full, bcp47}) {
            names.push_back(base);
            names.push_back(base + ".UTF-8");
            names.push_back(base + ".ISO-8859-1@euro");
            names.push_back(base + "@latin");
            std::string dashed = base;
            std::replace(dashed.begin(), dashed.end(), '_', '-');
            names.push_back(dashed);
            std::string lower = QString::fromStdString(base).toLower().toStdString();
            names.push_back(lower);  // a lower-case script is no script
            names.push_back(QString::fromStdString(base).toUpper().toStdString());
        }
    }
    ExpectSameAsQt(names);
}

TEST(LocaleNameSeparator, AgreesWithQtForEveryLanguageAndTerritoryCode)
{
    const std::vector<TCode> languages = locale_codes::LanguageCodes();
    const std::vector<TCode> territories = locale_codes::TerritoryCodes();
    ASSERT_GT(languages.size(), 300u);
    ASSERT_GT(territories.size(), 200u);
    std::vector<std::string> names;
    for (const TCode& l : languages) {
        names.push_back(l.code);
        for (const TCode& t : territories)
            names.push_back(l.code + "_" + t.code);
    }
    // Every script Qt has data in, with each language that has it, alone
    // and in every territory.
    std::set<std::pair<QLocale::Language, QLocale::Script>> forms;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        forms.insert({l.language(), l.script()});
    for (const auto& [language, script] : forms) {
        const std::string base = locale_codes::LocaleName(language, script, QLocale::AnyTerritory).toStdString();
        names.push_back(base);
        for (const TCode& t : territories)
            names.push_back(base + "-" + t.code);
    }
    ExpectSameAsQt(names);
}

TEST(LocaleNameSeparator, AgreesWithQtForNamesFoundInEnvironments)
{
    ExpectSameAsQt({
        "de_DE.UTF-8", "fr_FR.UTF-8@euro", "en_US.UTF-8", "C", "C.UTF-8", "POSIX", "", "de_CH.UTF-8",
        "ar_EG.UTF-8", "fa_IR", "ru_RU.UTF-8", "pt_BR", "sr_RS@latin", "sr_RS.UTF-8@latin", "zh_CN.UTF-8",
        "de", "xx_YY", "de-AT", "nb_NO", "no_NO", "nn_NO.UTF-8", "es_MX.UTF-8", "es_419", "en_ZA.UTF-8",
        "en_IN", "en_DK.UTF-8", "pa_PK", "pa_Arab", "pa_Guru_PK", "uz_AF", "ks_IN@devanagari", "sd_IN",
        "de_Latn_CH", "de_latn_CH", "de_Zzzz_CH", "de__CH", "de_", "_DE", "de.CH", "de@CH", "ger_CH",
        "deu_CH", "DE_ch", "iw_IL", "tl_PH", "sh_RS", "mo", "und", "und_DE", "C.utf8", "c", "posix",
        "en_US.ISO-8859-1", "it_CH.UTF-8@euro", "de_DE\xe9", "d\xe9", "de_\xc0", "sr_Latn_RS.UTF-8",
        "gsw_CH", "en_150", "en_001", "ar_001", "es_ES@euro", "ca_ES@valencia", "de_CH_1996", ".UTF-8", "@euro",
    });
}

// Names pieced together from codes in every case, other text and every
// separator, in a repeatable mix.
TEST(LocaleNameSeparator, AgreesWithQtForNamesPiecedTogether)
{
    std::vector<std::string> pieces;
    for (const TCode& c : locale_codes::LanguageCodes())
        pieces.push_back(c.code);
    for (const TCode& c : locale_codes::ScriptCodes())
        pieces.push_back(c.code);
    for (const TCode& c : locale_codes::TerritoryCodes())
        pieces.push_back(c.code);
    for (const char* other : {"", "UTF", "8", "utf8", "euro", "latin", "x", "Zzzz", "ZZ", "zz", "und", "\xe9", "C",
                              "POSIX", "abcd", "Abcd", "12345"})
        pieces.push_back(other);
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    const auto next = [&](std::uint64_t below) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % below;
    };
    std::vector<std::string> names;
    for (int i = 0; i < 200000; ++i) {
        std::string name;
        const auto count = 1 + next(4);
        for (std::uint64_t k = 0; k < count; ++k) {
            if (k > 0)
                name += "_-.@"[next(4)];
            std::string piece = pieces[next(pieces.size())];
            for (char& c : piece)
                if (next(8) == 0 && c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
                else if (next(8) == 0 && c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            name += piece;
        }
        names.push_back(name);
    }
    ExpectSameAsQt(names);
}

// Runs program with exactly the environment given and returns what it
// printed.
std::string RunWithEnvironment(const char* program, const std::map<std::string, std::string>& environment)
{
    std::vector<std::string> texts;
    for (const auto& [name, value] : environment)
        texts.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& t : texts)
        envp.push_back(t.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    if (started != 0)
        return "not started";
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "failed: " + out;
    return out;
}

TEST(RegionalSeparator, ReadsTheVariablesInQtsOrder)
{
    // Unset, empty, and names with different separators; LC_MESSAGES and
    // LANGUAGE, which choose the windows' language, must not count.
    const std::vector<std::optional<std::string>> values{std::nullopt, "", "de_DE.UTF-8", "en_US.UTF-8", "C",
                                                         "ar_EG.UTF-8"};
    struct TCase {
        std::map<std::string, std::string> environment;
        std::string expected;
    };
    std::vector<TCase> cases;
    for (const auto& all : values)
        for (const auto& numeric : values)
            for (const auto& lang : values) {
                std::map<std::string, std::string> e;
                if (all)
                    e["LC_ALL"] = *all;
                if (numeric)
                    e["LC_NUMERIC"] = *numeric;
                if (lang)
                    e["LANG"] = *lang;
                std::string name = "C";
                for (const auto& v : {all, numeric, lang})
                    if (v && !v->empty()) {
                        name = *v;
                        break;
                    }
                cases.push_back({e, QtSeparator(name)});
            }
    cases.push_back({{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "."});
    cases.push_back({{{"LANGUAGE", "de:fr"}, {"LANG", "en_US.UTF-8"}}, "."});
    cases.push_back({{{"LANGUAGE", "en"}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, ","});
    cases.push_back({{{"LC_MONETARY", "de_DE.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}, {"LANG", "en_US"}}, "."});
    cases.push_back({{{"LC_NUMERIC", "fa_IR"}, {"LANG", "de_CH.UTF-8"}}, "\xd9\xab"});

    for (const TCase& c : cases) {
        std::string description;
        for (const auto& [name, value] : c.environment)
            description += name + "='" + value + "' ";
        EXPECT_EQ(RunWithEnvironment(CHICAGO_REGIONAL_PROBE, c.environment),
                  c.expected + "\n" + c.expected + "\n")
            << "windows' separator, then the command line's, with " << description;
    }
}

// The separator goes in for the point and nowhere else, whatever its length
// (a regional separator is up to four bytes of UTF-8).
TEST(WithDecimalSeparator, PutsTheSeparatorInPlaceOfThePoint)
{
    struct TCase {
        const char* text;
        const char* separator;
        const char* expected;
    } const cases[] = {
        {"2.5", ",", "2,5"},
        {"-0.0001", "\u066b", "-0\u066b0001"},
        {"2.5E-7", ",", "2,5E-7"},
        {"1e+300", ",", "1e+300"},
        {"17", ",", "17"},
        {"", ",", ""},
        {"3.25", ".", "3.25"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WithDecimalSeparator(c.text, c.separator), c.expected) << c.text << " with " << c.separator;
}

// The committed table is what the generator writes from the installed Qt;
// after a Qt upgrade, build the target regenerate_locale_table.
TEST(LocaleTable, IsInStepWithTheInstalledQt)
{
    // Written into the build folder, where the test runs.
    const std::string fresh = "locale_decimal_table.inc." + std::to_string(getpid());
    const std::string command = std::string(CHICAGO_LOCALE_TABLE_GEN) + " '" + fresh + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(testing::ReadAll(fresh) == testing::ReadAll(CHICAGO_LOCALE_TABLE))
        << CHICAGO_LOCALE_TABLE << " is stale; rebuild it with: cmake --build <build> --target regenerate_locale_table";
    std::remove(fresh.c_str());
}

}  // namespace
}  // namespace chicago
