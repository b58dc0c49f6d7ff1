// What the Windows tests of the file layer share: the code and message a
// step fails with, paths as UTF-8, another program's handle on a file, and
// a scratch folder with the full-disk hook reset after each test.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/native_file.h"
#include "platform/text_file.h"
#include "tests/support/test_support.h"

namespace chicago::testing {

// The code and message a step fails with; 0 and "" when it succeeds.
struct TFailure {
    int code = 0;
    std::string message;
};
inline TFailure FailureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EInOutError& e) {
        return {e.code(), e.message()};
    }
    return {};
}

// The path as the program holds it: UTF-8.
inline std::string U8(const std::filesystem::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// Another program's handle on a file: the access it wants and the sharing
// it grants.
class TOtherHandle {
public:
    TOtherHandle(const std::filesystem::path& path, DWORD access, DWORD share)
        : h_(::CreateFileW(path.wstring().c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr)),
          error_(h_ == INVALID_HANDLE_VALUE ? ::GetLastError() : 0)
    {
    }
    ~TOtherHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(h_);
    }
    bool opened() const { return h_ != INVALID_HANDLE_VALUE; }
    DWORD error() const { return error_; }

private:
    HANDLE h_;
    DWORD error_;
};

class WindowsFiles : public ScratchFolder {
protected:
    void TearDown() override
    {
        native::SetDiskSpaceForTests(-1);
        ScratchFolder::TearDown();
    }
    void Put(const std::filesystem::path& p, const std::string& content) const
    {
        std::ofstream(p, std::ios::binary) << content;
    }
    static void WriteLines(const std::string& path, int lines)
    {
        TTextFile f;
        f.Create(path);
        for (int i = 0; i < lines; ++i)
            f.WriteLine("0.1234");
        f.Close();
    }
};

}  // namespace chicago::testing
