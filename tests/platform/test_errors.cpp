#include "platform/errors.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace chicago {
namespace {

TEST(ErrorBox, FullStopRule)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"'' is not a valid floating point value", "'' is not a valid floating point value."},
        {"Disk full", "Disk full."},
        {"I/O error 32", "I/O error 32."},
        {"ends in a stop.", "ends in a stop."},
        {"ends in a space ", "ends in a space "},
        {"ends in a hyphen-", "ends in a hyphen-"},
        {"bang!", "bang!"},
        {"slash/", "slash/."},
        {"colon:", "colon:."},
        {"r值超出取值范围！", "r值超出取值范围！."},
        {"汉字", "汉字."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(ErrorMessages, ExactTexts)
{
    EXPECT_EQ(EInvalidOp().message(), "Invalid floating point operation");
    EXPECT_EQ(EZeroDivide().message(), "Floating point division by zero");
    EXPECT_EQ(EOverflow().message(), "Floating point overflow");
    EXPECT_EQ(ERangeError().message(), "Range check error");
    EXPECT_EQ(EOutOfMemory().message(), "Out of memory");
    EXPECT_EQ(InvalidFloatText(" 1,5").message(), "' 1,5' is not a valid floating point value");
    const std::pair<int, const char*> codes[] = {
        {2, "File not found"},          {3, "Invalid filename"}, {4, "Too many open files"},
        {5, "File access denied"},      {100, "Read beyond end of file"},
        {101, "Disk full"},             {106, "Invalid numeric input"},
        {32, "I/O error 32"},           {112, "I/O error 112"},
    };
    for (const auto& [code, text] : codes) {
        EXPECT_EQ(EInOutError(code).message(), text);
        EXPECT_EQ(EInOutError(code).code(), code);
    }
}

#ifndef _WIN32  // Linux's errno numbering; Windows' codes: tests/platform/test_output_file_win.cpp
TEST(ErrorMessages, FromOperatingSystemErrors)
{
    struct Case {
        int errnoValue;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {EACCES, 5, "File access denied"},   {EPERM, 5, "File access denied"},
        {EISDIR, 5, "File access denied"},   {EROFS, 5, "File access denied"},
        {ENOSPC, 101, "Disk full"},          {EDQUOT, 101, "Disk full"},
        {EMFILE, 4, "Too many open files"},  {ENFILE, 4, "Too many open files"},
        {ENOENT, 2, "File not found"},       {ENOTDIR, 3, "Invalid filename"},
        {ENAMETOOLONG, 3, "Invalid filename"},
        // A broken pipe has its own code, never the held file's 32 (EPIPE's
        // own number on Linux).
        {EPIPE, 109, "I/O error 109"},
        // Others keep their number and the general form, also where the
        // number is one of the table's codes.
        {EIO, EIO, "I/O error 5"},           {ENXIO, ENXIO, "I/O error 6"},
        {EAGAIN, EAGAIN, "I/O error 11"},    {ENETUNREACH, ENETUNREACH, "I/O error 101"},
    };
    for (const Case& c : cases) {
        const EInOutError e = InOutErrorForErrno(c.errnoValue);
        EXPECT_EQ(e.code(), c.code) << c.errnoValue;
        EXPECT_EQ(e.message(), c.message) << c.errnoValue;
    }
    EXPECT_THROW(RaiseInOutError(EPIPE), EInOutError);
}
#endif

}  // namespace
}  // namespace chicago
