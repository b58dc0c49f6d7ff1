// The typefaces the windows are laid out with, and their substitutes on
// systems that lack them.
#pragma once

#include <QColor>
#include <QFont>

namespace chicago {

// "宋体" (SimSun) where it is installed, otherwise a Chinese face, with
// half-width Latin letters where there is one, so that the formula keeps
// its widths.
QFont CjkFont(int pixelSize, bool bold = false);

// A Chinese Windows' interface face (Microsoft YaHei UI and the like) where
// it is installed, otherwise a sans-serif face that also shows Chinese.
QFont SansFont(int pixelSize, bool bold = false);

// The navy of the captions.
inline const QColor kNavy{0, 0, 128};

}  // namespace chicago
