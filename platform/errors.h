// The failure classes a command can end with. Every failure is an exception
// derived from EException, whose message() is the text the user is shown
// (before the error box adds its full stop).
#pragma once

#include <stdexcept>
#include <string>

namespace chicago {

class EException : public std::exception {
public:
    explicit EException(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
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

// Ends a command that has already told the user what went wrong; nothing
// more is shown.
class EAbort : public EException {
public:
    EAbort() : EException("Operation aborted") {}
};

// Builds the conversion error for a text that is not a number.
EConvertError InvalidFloatText(const std::string& text);

// The text the error box shows for a message: a "." is appended when the
// last character sorts after "." (compared as unsigned bytes; a multi-byte
// character is judged by its first byte, which is at least 0xC2).
std::string ErrorBoxText(const std::string& message);

}  // namespace chicago
