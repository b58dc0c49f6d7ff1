#include "platform/regional.h"

#include <windows.h>

#include "platform/wide_text_win.h"

namespace chicago {

// The user's own setting, the one the windows of a Windows build read too.
std::string RegionalDecimalSeparator()
{
    wchar_t separator[16] = {};
    const int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 16);
    std::string text;
    if (n <= 1 || !Utf8FromWide(std::wstring_view(separator, static_cast<std::size_t>(n - 1)), text))
        return ".";
    return text;
}

}  // namespace chicago
