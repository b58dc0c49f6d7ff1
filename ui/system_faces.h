// Whether Windows itself has one of the Chinese faces the windows are laid
// out with, asked of the system before Qt starts (Qt's choice of font engine
// is made then).
#pragma once

namespace chicago {

// True where one of the faces CjkFont and SansFont prefer (SimSun,
// Microsoft YaHei, ...) is installed. Where none is, the windows draw with
// the program's own face through Qt's FreeType engine, which smooths small
// text whatever the system's settings (a fresh Wine prefix has smoothing
// off, and Windows' own rasteriser then breaks 9 to 12 pixel strokes).
bool SystemHasPreferredFace();

}  // namespace chicago
