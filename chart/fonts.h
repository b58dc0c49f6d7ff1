// The typefaces the windows are laid out with, and their substitutes on
// systems that lack them.
#pragma once

#include <optional>

#include <QColor>
#include <QFont>

#include "platform/messages.h"
#include "platform/own_font.h"

namespace chicago {

// "宋体" (SimSun) where it is installed, otherwise a Chinese face, with
// half-width Latin letters where there is one, so that the formula keeps
// its widths.
QFont CjkFont(int pixelSize, bool bold = false);

// A Chinese Windows' interface face (Microsoft YaHei UI and the like) where
// it is installed, otherwise a sans-serif face that also shows Chinese.
QFont SansFont(int pixelSize, bool bold = false);

// The program's own face, carried with it for systems that have none of
// the faces above: WenQuanYi Micro Hei (and its half-width Mono), from
// wqy-microhei.ttc, built into the Windows programs and installed beside
// the Linux ones (share/chicago-storm/fonts/ next to bin/).

// Loads the program's own face into the application's font database, once;
// false when it cannot be found or read. CjkFont and SansFont call it. A
// QGuiApplication must exist.
bool LoadOwnFont();

// Why the pictures and the report could not draw their text, naming the
// face; empty when they can: there is a Chinese face, the program's own or
// the system's.
std::optional<TMessage> TextFontProblem();

// Whether the faces chosen are the program's own: the system has none of
// the preferred ones.
bool UsingOwnFont();

// The navy of the captions.
inline const QColor kNavy{0, 0, 128};

}  // namespace chicago
