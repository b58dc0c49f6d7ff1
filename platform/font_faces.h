// The system's own faces, as Windows tells them before Qt starts (Qt's
// choice of font engine is made then). Windows only.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace chicago {

// Whether one of the faces (family names in UTF-8) is installed.
bool SystemHasAnyFace(std::initializer_list<std::string_view> faces);

// Windows' Fonts folder in UTF-8 ("C:\Windows\Fonts"); empty when the
// system does not tell its folder.
std::string SystemFontsFolder();

}  // namespace chicago
