// The user guide shipped beside the program: the README's sections for
// users as one HTML page, its pictures inside it, made at build time by
// chicago-storm-guide (ui/user_guide_tool.cpp) with Qt's Markdown reader.
#pragma once

#include <QDir>
#include <QString>

namespace chicago {

// The page of the README's text: its title, then every section from "What
// it does" on (the set-up for developers before it is left out), each
// picture the text names (relative to root) put inside as data.
QString UserGuideHtml(const QString& markdown, const QDir& root);

}  // namespace chicago
