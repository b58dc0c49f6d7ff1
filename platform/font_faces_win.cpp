#include "platform/font_faces.h"

#include <windows.h>

#include "platform/wide_text_win.h"

namespace chicago {

namespace {

int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

}  // namespace

bool SystemHasAnyFace(std::initializer_list<std::string_view> faces)
{
    HDC screen = GetDC(nullptr);
    bool found = false;
    for (const std::string_view face : faces) {
        std::wstring wide;
        if (!WideFromUtf8(face, wide))
            continue;
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(wanted.lfFaceName, wide.c_str(), LF_FACESIZE);
        EnumFontFamiliesExW(screen, &wanted, Found, reinterpret_cast<LPARAM>(&found), 0);
        if (found)
            break;
    }
    ReleaseDC(nullptr, screen);
    return found;
}

std::string SystemFontsFolder()
{
    wchar_t folder[MAX_PATH];
    const UINT n = ::GetWindowsDirectoryW(folder, MAX_PATH);
    std::string utf8;
    if (n == 0 || n >= MAX_PATH || !Utf8FromWide(std::wstring_view(folder, n), utf8))
        return {};
    return utf8 + "\\Fonts";
}

}  // namespace chicago
