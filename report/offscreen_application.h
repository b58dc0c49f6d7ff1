// The Qt application of a command-line program that draws pictures or
// report pages: on the offscreen platform whatever the environment names
// (a picture needs no display, and a platform that cannot start would end
// the process), with only Qt's critical messages on standard error. Made
// once; it lives until the process ends.
#pragma once

namespace chicago {

enum class TOffscreenKind {
    Gui,      // a painter on pages is enough
    Widgets,  // the chart is a graphics widget and needs a QApplication
};

void EnsureOffscreenApplication(const char* programName, TOffscreenKind kind);

}  // namespace chicago
