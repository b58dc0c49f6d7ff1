#include "platform/errors.h"

#include <cerrno>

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
    // 32 (held by another program) and 109 (broken pipe) take the general
    // form below.
    default: return "I/O error " + std::to_string(code);
    }
}

EInOutError::EInOutError(int code) : EException(MessageForCode(code)), code_(code) {}

EInOutError InOutErrorForErrno(int e)
{
    switch (e) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return EInOutError(kFileAccessDenied);
    case ENOSPC:
    case EFBIG:  // the file size limit: the disk is full as far as this file goes
#ifdef EDQUOT  // not in every C library's numbering (MinGW-w64 has none)
    case EDQUOT:
#endif
        return EInOutError(kDiskFull);
    case EMFILE:
    case ENFILE:
        return EInOutError(kTooManyOpenFiles);
    case ENOENT:
        return EInOutError(kFileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
        return EInOutError(kPathNotFound);
    case EPIPE:
        return EInOutError(kBrokenPipe);
    default: {
        // Keep the number, but never let it pass for one of the codes of
        // the table: errno 5 (EIO) is "I/O error 5", not "File access denied".
        std::string message = "I/O error ";
        message += std::to_string(e);
        return EInOutError(e, std::move(message));
    }
    }
}

void RaiseInOutError(int e) { throw InOutErrorForErrno(e); }

EConvertError InvalidFloatText(const std::string& text)
{
    return EConvertError(TMessage(kInvalidFloatPattern, {text}));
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
