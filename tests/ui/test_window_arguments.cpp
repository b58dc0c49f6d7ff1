// The window program's own command line: --help and --version before Qt,
// and the formula file "Open with" passes, among Qt's own options.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/window_arguments.h"

namespace chicago {
namespace {

TEST(WindowArguments, FormulaFileIsTheFirstArgumentThatIsNoOptionNorItsValue)
{
    struct TCase {
        QStringList arguments;
        QString file;
    };
    const std::vector<TCase> cases = {
        {{"chicago-storm"}, ""},
        {{"chicago-storm", "suzhou.toml"}, "suzhou.toml"},
        {{"chicago-storm", "C:\\公式\\苏州.toml"}, "C:\\公式\\苏州.toml"},
        {{"chicago-storm", "-platform", "offscreen", "suzhou.toml"}, "suzhou.toml"},
        {{"chicago-storm", "--style", "fusion"}, ""},
        {{"chicago-storm", "-style=fusion", "a.toml", "b.toml"}, "a.toml"},
        {{"chicago-storm", "-reverse", "a.toml"}, "a.toml"},
        {{"chicago-storm", "-platform"}, ""},
        // 新建雨型… passes the seven fields, a negative b among them: none is a file.
        {{"chicago-storm", "--fields", "1000", "-2", "1", "0.5", "10", "120", "0.4"}, ""},
        {{"chicago-storm", "--fields", "1000", "10", "1", "0.5", "10", "120", "0.4", "a.toml"}, "a.toml"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormulaFileArgument(c.arguments), c.file) << c.arguments.join(' ').toStdString();
}

TEST(WindowArguments, HelpAndVersionAnswerOnlyAsTheFirstArgument)
{
    const auto answer = [](std::vector<std::string> words) {
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        return InformationAnswer(static_cast<int>(argv.size()), argv.data());
    };
    EXPECT_EQ(answer({"chicago-storm", "--version"}), std::string("chicago-storm ") + CHICAGO_VERSION + "\n");
    const std::optional<std::string> help = answer({"chicago-storm", "--help"});
    ASSERT_TRUE(help);
    EXPECT_NE(help->find("Usage: chicago-storm [FORMULA-FILE]"), std::string::npos);
    EXPECT_FALSE(answer({"chicago-storm"}));
    EXPECT_FALSE(answer({"chicago-storm", "suzhou.toml", "--version"}));
    EXPECT_FALSE(answer({"chicago-storm", "-version"}));
}

}  // namespace
}  // namespace chicago
