// The failure classes a command can end with. Every failure is an exception
// derived from EException, whose message() is the text the user is shown
// (before the error box adds its full stop).
#pragma once

#include <stdexcept>
#include <string>

#include "platform/messages.h"

namespace chicago {

class EException : public std::exception {
public:
    explicit EException(std::string message) : message_(std::move(message)) {}
    // A message that can be shown in the user's language (messages.h);
    // message() is its English.
    explicit EException(TMessage text) : message_(text.English()), text_(std::move(text)) {}
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // The message as a pattern and its arguments; a message given as plain
    // text is a pattern of its own, without arguments.
    TMessage text() const { return text_.pattern.empty() ? TMessage{message_, {}, {}} : text_; }

private:
    std::string message_;
    TMessage text_;
};

// A number text that breaks the reading rule.
class EConvertError : public EException {
public:
    using EException::EException;
};

// Arithmetic faults.
class EMathError : public EException {
public:
    using EException::EException;
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

class ERangeError : public EException {
public:
    ERangeError() : EException("Range check error") {}
};

class EOutOfMemory : public EException {
public:
    EOutOfMemory() : EException("Out of memory") {}
};

// A failed file operation, carrying its error code.
class EInOutError : public EException {
public:
    explicit EInOutError(int code);
    EInOutError(int code, std::string message)
        : EException(std::move(message)), code_(code) {}
    int code() const noexcept { return code_; }

    // The message shown for an error code.
    static std::string MessageForCode(int code);

private:
    int code_;
};

// Codes of the platform's numbering that the file layer raises by name.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;  // shown as "Invalid filename"
constexpr int kTooManyOpenFiles = 4;
constexpr int kFileAccessDenied = 5;
constexpr int kFileHeldByOtherProgram = 32;
constexpr int kDiskFull = 101;
constexpr int kBrokenPipe = 109;

// The I/O failure for an operating-system error number:
//   EACCES, EPERM, EISDIR, EROFS, ETXTBSY -> 5 "File access denied"
//   ENOSPC, EDQUOT                        -> 101 "Disk full"
//   EMFILE, ENFILE                        -> 4 "Too many open files"
//   ENOENT                                -> 2 "File not found"
//   ENOTDIR, ENAMETOOLONG                 -> 3 "Invalid filename"
//   EPIPE                                 -> 109 "I/O error 109"
//   any other N                           -> N, shown as "I/O error N"
// A file held by another program (32) is no errno of its own: the lock
// code raises it by name.
EInOutError InOutErrorForErrno(int errnoValue);
[[noreturn]] void RaiseInOutError(int errnoValue);

// Ends a command that has already told the user what went wrong; nothing
// more is shown.
class EAbort : public EException {
public:
    EAbort() : EException("Operation aborted") {}
};

// Builds the conversion error for a text that is not a number: the pattern
// below with the text as its one argument. The pattern is the behaviour's
// own text and has no translation; a dialog that names its field says it in
// words of its own (ui/translations.h).
inline constexpr const char* kInvalidFloatPattern = "'%1' is not a valid floating point value";
EConvertError InvalidFloatText(const std::string& text);

// The text the error box shows for a message: a "." is appended when the
// last character sorts after "." (compared as unsigned bytes; a multi-byte
// character is judged by its first byte, which is at least 0xC2).
std::string ErrorBoxText(const std::string& message);

}  // namespace chicago
