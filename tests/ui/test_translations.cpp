// The catalogs: every message of the shared gettext catalog and of the
// window's own has a Chinese text with the same arguments, the command
// line and the windows read the shared one alike, and Qt's own dialogs
// speak Chinese too.
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QString>
#include <QXmlStreamReader>

#include "platform/messages.h"
#include "ui/translations.h"

namespace chicago {
namespace {

std::string Slurp(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A .po string's text: its quoted pieces joined, escapes undone.
std::string PoString(const std::string& quoted)
{
    std::string out;
    bool inside = false;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"') {
            inside = !inside;
        } else if (inside && c == '\\' && i + 1 < quoted.size()) {
            const char e = quoted[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else if (inside) {
            out += c;
        }
    }
    return out;
}

// The (msgid, msgstr) pairs of the shared catalog, its header left out.
std::vector<std::pair<std::string, std::string>> PoEntries()
{
    const std::string po = Slurp(CHICAGO_SHARED_PO);
    std::vector<std::pair<std::string, std::string>> entries;
    const std::regex entry(R"(msgid ((?:"(?:[^"\\]|\\.)*"\s*)+)msgstr ((?:"(?:[^"\\]|\\.)*"\s*)+))");
    for (auto it = std::sregex_iterator(po.begin(), po.end(), entry); it != std::sregex_iterator(); ++it) {
        std::string id = PoString((*it)[1]), text = PoString((*it)[2]);
        if (!id.empty())
            entries.emplace_back(std::move(id), std::move(text));
    }
    return entries;
}

// The window's own (context, source, translation) entries.
struct TTsEntry {
    QString context, source, translation;
    bool finished = true;
};
std::vector<TTsEntry> TsEntries(const char* path = CHICAGO_WINDOW_TS)
{
    const std::string ts = Slurp(path);
    QXmlStreamReader xml(QByteArray::fromStdString(ts));
    std::vector<TTsEntry> entries;
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QStringLiteral("name"))
            context = xml.readElementText();
        else if (xml.name() == QStringLiteral("source"))
            entries.push_back({context, xml.readElementText(), {}, true});
        else if (xml.name() == QStringLiteral("translation") && !entries.empty()) {
            entries.back().finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
            entries.back().translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

bool HasChinese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

std::multiset<std::string> Placeholders(const std::string& text)
{
    std::multiset<std::string> found;
    const std::regex mark("%[1-9]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

TEST(Translations, EverySharedMessageHasItsChineseAlikeForTheCommandLineAndTheWindows)
{
    const auto entries = PoEntries();
    ASSERT_GT(entries.size(), 20u);
    for (const auto& [id, text] : entries) {
        EXPECT_TRUE(HasChinese(QString::fromStdString(text))) << id;
        EXPECT_EQ(Placeholders(text), Placeholders(id)) << id;
        // Arguments as they are, in both programs' catalogs.
        const TMessage message(id, {"⟨1⟩", "⟨2⟩", "⟨3⟩"}, "where: ");
        const std::string cli = Translate(ChineseCatalog(), message);
        EXPECT_EQ(cli, "where: " + FillPattern(text, message.args)) << id;
        EXPECT_EQ(WindowText(message).toStdString(), cli) << id;
    }
    // English where there is no translation, and for the English.
    const TMessage unknown("no such message %1", {"x"}, "--step: ");
    EXPECT_EQ(Translate(ChineseCatalog(), unknown), "--step: no such message x");
    EXPECT_EQ(Translate(TMessageCatalog(), entries.front().first), FillPattern(entries.front().first, {}));
}

TEST(Translations, EveryTextOfTheWindowsOwnIsTranslated)
{
    const std::vector<TTsEntry> entries = TsEntries();
    ASSERT_FALSE(entries.empty());
    for (const TTsEntry& e : entries) {
        EXPECT_TRUE(e.finished) << e.source.toStdString();
        EXPECT_TRUE(HasChinese(e.translation)) << e.source.toStdString();
        EXPECT_EQ(Placeholders(e.translation.toStdString()), Placeholders(e.source.toStdString()))
            << e.source.toStdString();
        // What the program shows is the translation.
        EXPECT_EQ(QCoreApplication::translate(e.context.toUtf8().constData(), e.source.toUtf8().constData()),
                  e.translation)
            << e.source.toStdString();
    }
}

// Qt's own extractor, run over the window's sources, finds no text the
// catalog lacks and none it no longer needs.
TEST(Translations, TheWindowsCatalogHoldsEveryTextOfItsSources)
{
#ifdef _WIN32
    GTEST_SKIP() << "Qt's extractor is the Linux machine's: run on Linux";
#endif
    const QString lupdate = QStringLiteral("/usr/lib/qt6/bin/lupdate");
    if (!QFileInfo::exists(lupdate))
        GTEST_SKIP() << "no lupdate (qt6-l10n-tools)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("window_zh_CN.ts"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(CHICAGO_WINDOW_TS), copy));
    QProcess run;
    run.start(lupdate, {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                        QStringLiteral("none"), QString::fromUtf8(CHICAGO_UI_SOURCES), QStringLiteral("-ts"), copy});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const std::vector<TTsEntry> committed = TsEntries(), extracted = TsEntries(copy.toUtf8().constData());
    std::set<std::string> had, found;
    for (const TTsEntry& e : committed)
        had.insert(e.source.toStdString());
    for (const TTsEntry& e : extracted) {
        found.insert(e.source.toStdString());
        EXPECT_TRUE(e.finished) << "not in the catalog: " << e.source.toStdString();
    }
    EXPECT_EQ(found, had);
}

TEST(Translations, QtsOwnDialogsAndButtonsSpeakChinese)
{
    EXPECT_TRUE(HasChinese(QCoreApplication::translate("QFileDialog", "Look in:")));
    EXPECT_TRUE(HasChinese(QCoreApplication::translate("QFileDialog", "File &name:")));
    // The kind the file list gives a folder, which Qt's own catalog lacks.
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    for (QAbstractButton* button : buttons.buttons())
        EXPECT_TRUE(HasChinese(button->text())) << button->text().toStdString();
}

TEST(Translations, TheMessagePatternsFillTheirArgumentsOnly)
{
    EXPECT_EQ(FillPattern("%1 of %2", {"a", "b"}), "a of b");
    EXPECT_EQ(FillPattern("%2 before %1", {"a", "b"}), "b before a");
    EXPECT_EQ(FillPattern("100% of %1, %3", {"x"}), "100% of x, %3");
    EXPECT_EQ(FillPattern("%1", {"%2"}), "%2") << "an argument is not read again";
    EXPECT_EQ(TMessage("a %1", {"b"}).About("c.csv").English(), "c.csv: a b");
}

}  // namespace
}  // namespace chicago
