// The window program's own command line: --help and --version, answered
// before Qt or a display is needed, and a formula file to open at start,
// as "Open with" in a file manager passes it.
#pragma once

#include <optional>
#include <string>

#include <QString>
#include <QStringList>

namespace chicago {

// The text of --help or --version when the arguments ask for one (the
// first argument after the program's name), otherwise none.
std::optional<std::string> InformationAnswer(int argc, char** argv);

// The formula file named on the command line: the first argument that is
// neither an option nor the value of one of Qt's options; empty if none.
// `arguments` is the program's name and its arguments, as Qt gives them.
QString FormulaFileArgument(const QStringList& arguments);

}  // namespace chicago
