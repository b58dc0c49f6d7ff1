// A whole file's bytes for reading without copying them: on Linux the file
// mapped into memory, read-only, so that a model of many megabytes costs no
// copy and no memory of its own; on Windows (where a mapped file cannot be
// replaced while it is mapped) and for what cannot be mapped (an empty
// file, a pipe) the bytes read as ReadWholeFile reads them.
//
// The mapping shows the file as it is: a file that another program
// shortens while it is mapped ends the process with SIGBUS where the lost
// part is read. The file that replaces a mapped one (TOutputFile) is a new
// file and leaves the mapping as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/whole_file.h"

namespace chicago {

class TMappedFile {
public:
    // The file at path; on a fault, null with the fault in `fault` as
    // ReadWholeFile gives it. Running out of memory raises std::bad_alloc.
    static std::shared_ptr<const TMappedFile> Open(const std::string& path, TWholeFile& fault);

    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;
    ~TMappedFile();

    std::string_view Bytes() const noexcept { return {data_, size_}; }

private:
    TMappedFile() = default;

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;  // where the file is mapped; null for bytes read
    std::string read_;         // the bytes read, where the file is not mapped
};

}  // namespace chicago
