// What the Windows tests need to start a program as a user does: its
// command line quoted for the C runtime's parser, and a pipe read to its
// end. Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace chicago::testing {

// One argument as the C runtime's parser reads it back.
inline std::wstring QuotedArgument(const std::wstring& a)
{
    if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos)
        return a;
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : a) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

// Appends everything the pipe gives until its writer closes, then closes it.
inline void ReadPipeInto(HANDLE h, std::string& into)
{
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        into.append(buffer, n);
    ::CloseHandle(h);
}

}  // namespace chicago::testing
