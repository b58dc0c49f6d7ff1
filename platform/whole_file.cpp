#include "platform/whole_file.h"

#include <utility>

#include "platform/native_file.h"

namespace chicago {

TWholeFile ReadWholeFile(const std::string& path)
{
    TWholeFile file;
    native::TReadFailure failure;
    const int descriptor = native::OpenToRead(path, failure);
    if (descriptor < 0) {
        file.fault = TReadFault::Open;
        file.problem = std::move(failure.problem);
        file.systemText = std::move(failure.systemText);
        return file;
    }
    char buffer[65536];
    while (true) {
        const long got = native::ReadSome(descriptor, buffer, sizeof buffer, failure);
        if (got < 0) {
            native::CloseRead(descriptor);
            file.bytes.clear();
            file.fault = TReadFault::Read;
            file.problem = std::move(failure.problem);
            file.systemText = std::move(failure.systemText);
            return file;
        }
        if (got == 0)
            break;
        try {
            file.bytes.append(buffer, static_cast<std::size_t>(got));
        } catch (...) {
            native::CloseRead(descriptor);
            throw;
        }
    }
    native::CloseRead(descriptor);
    return file;
}

}  // namespace chicago
