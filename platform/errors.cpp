#include "platform/errors.h"

namespace chicago {

std::string EInOutError::MessageForCode(int code)
{
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

EInOutError::EInOutError(int code) : EException(MessageForCode(code)), code_(code) {}

EConvertError InvalidFloatText(const std::string& text)
{
    return EConvertError("'" + text + "' is not a valid floating point value");
}

std::string ErrorBoxText(const std::string& message)
{
    if (message.empty())
        return message;
    // The last character taken whole: step back over UTF-8 continuation
    // bytes to its lead byte.
    std::size_t i = message.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(message[i]) & 0xC0) == 0x80)
        --i;
    const auto lead = static_cast<unsigned char>(message[i]);
    return lead > static_cast<unsigned char>('.') ? message + "." : message;
}

}  // namespace chicago
