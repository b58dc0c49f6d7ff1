#include "ui/system_faces.h"

#include <windows.h>

namespace chicago {

namespace {

int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

}  // namespace

bool SystemHasPreferredFace()
{
    // The system faces of chart/fonts.cpp's lists, in their order.
    static const wchar_t* const kFaces[] = {L"SimSun",          L"宋体",           L"NSimSun", L"Microsoft YaHei UI",
                                            L"Microsoft YaHei", L"DengXian",       L"SimHei"};
    HDC screen = GetDC(nullptr);
    bool found = false;
    for (const wchar_t* face : kFaces) {
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
        EnumFontFamiliesExW(screen, &wanted, Found, reinterpret_cast<LPARAM>(&found), 0);
        if (found)
            break;
    }
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace chicago
