// UTF-8, in which the program keeps every text, and the UTF-16 of Windows'
// own functions. The command line turns its arguments into UTF-8 once; the
// file layer turns paths back just before it hands them to the system.
#pragma once

#include <string>
#include <string_view>

namespace chicago {

// False when text is no valid UTF-8 (or UTF-16); out is then unspecified.
bool WideFromUtf8(std::string_view text, std::wstring& out);
bool Utf8FromWide(std::wstring_view text, std::string& out);

// The UTF-8 of a text that ends in a null, a lone surrogate written as
// U+FFFD; empty for an empty text or one that cannot be converted.
std::string Utf8FromWideReplacing(const wchar_t* text);

// The path as Windows takes it; a path that is no valid UTF-8 raises
// EInOutError 123 (ERROR_INVALID_NAME), "I/O error 123".
std::wstring WidePath(const std::string& path);

}  // namespace chicago
