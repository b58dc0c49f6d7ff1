// The windows' language: 中文, the default in every locale, or English,
// chosen in either window's context menu (语言 / Language) and remembered
// in the settings. The windows' fixed texts (labels, buttons, menus,
// titles, the chart's axes) are written in Chinese, their messages in
// English (tr() and the shared messages); each language has its catalogs
// (ui/window_zh_CN.ts and translations/chicago-storm_zh_CN.po for Chinese,
// ui/window_en.ts and translations/chicago-storm_en.po for English), and
// every window and dialog shows its texts through them when it is shown
// and again when the language changes.
#pragma once

#include <QString>

#include "platform/messages.h"

class QApplication;
class QMenu;
class QWidget;

namespace chicago {

// The language the settings remember; Chinese when they hold none.
TLanguage RememberedWindowLanguage();

// Installs the language's catalogs and, from then on, shows every window
// and dialog in it as it appears. Call once, before any window is built.
bool StartWindowLanguage(QApplication& app, TLanguage language);

// The language the windows speak now.
TLanguage WindowLanguage();

// Switches every window to `language`, its catalogs and Qt's own, and
// remembers it in the settings.
void SetWindowLanguage(TLanguage language);

// One of the windows' fixed Chinese texts in the windows' language.
QString WindowString(const QString& chinese);

// Shows the texts of `window` and its children in the windows' language.
void TranslateWindow(QWidget& window);

// The 语言 / Language submenu, added to a context menu.
void AddLanguageMenu(QMenu& menu);

}  // namespace chicago
