#include "ui/window_arguments.h"

#include <cstring>

#ifndef CHICAGO_VERSION
#define CHICAGO_VERSION "unknown"
#endif

namespace chicago {

namespace {

const char* const kHelp =
    "Usage: chicago-storm [FORMULA-FILE]\n"
    "The window program of 芝加哥雨型生成器: a Chicago design storm from a city's\n"
    "storm-intensity formula, shown as a chart and a table and written to\n"
    "raindata.txt.\n"
    "\n"
    "  FORMULA-FILE   a formula file (.toml) to open at start, as 打开公式文件… opens it\n"
    "  --fields A b c n P T r\n"
    "                 the seven fields filled in at start, as 新建雨型… starts it\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are passed to Qt.\n"
    "The same storm without a window: chicago-storm-cli --help.\n";

// Qt's options that take the next argument as their value.
bool TakesValue(const QString& option)
{
    static const char* const kWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                             "style",    "stylesheet",         "display",       "geometry",
                                             "title",    "session",            "qmljsdebugger", "qwindowgeometry",
                                             "qwindowtitle", "qwindowicon"};
    QString name = option;
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    for (const char* known : kWithValue)
        if (name == QLatin1String(known))
            return true;
    return false;
}

}  // namespace

std::optional<std::string> InformationAnswer(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0)
        return std::string(kHelp);
    if (std::strcmp(argv[1], "--version") == 0)
        return std::string("chicago-storm ") + CHICAGO_VERSION + "\n";
    return std::nullopt;
}

QString FormulaFileArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--fields")) {  // its seven values, a negative b among them
            i += 7;
            continue;
        }
        if (argument.startsWith(QLatin1Char('-'))) {
            if (TakesValue(argument) && !argument.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        return argument;
    }
    return {};
}

}  // namespace chicago
