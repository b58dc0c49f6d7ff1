#include "platform/whole_file.h"

#include <utility>

#include "platform/native_file.h"

namespace chicago {

void RaiseReadError(const TWholeFile& file, const std::string& path)
{
    throw EInputReadError(file.code, path + ": " + file.problem);
}

std::size_t MostBytesOf(TInputKind kind)
{
    switch (kind) {
    case TInputKind::Formula:
    case TInputKind::ReportInfo: return std::size_t{16} << 20;
    case TInputKind::Template:
    case TInputKind::Table: break;
    case TInputKind::Model: return std::size_t{1024} << 20;
    }
    return std::size_t{64} << 20;
}

std::string MostBytesText(TInputKind kind) { return std::to_string(MostBytesOf(kind) >> 20) + " MiB"; }

TWholeFile ReadWholeFile(const std::string& path, TInputKind kind)
{
    TWholeFile file;
    native::TReadFailure failure;
    const int descriptor = native::OpenToRead(path, failure);
    if (descriptor < 0) {
        file.fault = failure.notRegular ? TReadFault::NotRegular : TReadFault::Open;
        file.problem = std::move(failure.problem);
        file.systemText = std::move(failure.systemText);
        file.code = failure.code;
        return file;
    }
    const std::size_t most = MostBytesOf(kind);
    char buffer[65536];
    while (true) {
        const long got = native::ReadSome(descriptor, buffer, sizeof buffer, failure);
        if (got < 0) {
            native::CloseRead(descriptor);
            file.bytes.clear();
            file.fault = TReadFault::Read;
            file.problem = std::move(failure.problem);
            file.systemText = std::move(failure.systemText);
            file.code = failure.code;
            return file;
        }
        if (got == 0)
            break;
        if (static_cast<std::size_t>(got) > most - file.bytes.size()) {
            native::CloseRead(descriptor);
            file.bytes = std::string();
            file.fault = TReadFault::TooLarge;
            return file;
        }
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
