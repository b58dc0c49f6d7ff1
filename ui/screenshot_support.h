// What the two programs that take the README's pictures share
// (screenshot_tool.cpp, formula_screenshots.cpp).
#pragma once

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTest>

namespace chicago {

// Lets the windows draw themselves and the window system catch up.
inline void Settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(25);
    }
}

// The screen's rectangle around `area`, with a margin, saved to `path`.
inline bool SaveScreenArea(QScreen& screen, QRect area, const QString& path)
{
    area = area.adjusted(-8, -8, 8, 8).intersected(screen.geometry());
    return screen.grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
}

}  // namespace chicago
