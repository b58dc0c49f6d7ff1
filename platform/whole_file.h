// A whole file's bytes, read at once: the formula files, the report's
// sign-off, the storm templates and the fitting's tables. The reader never
// raises for the file's own faults; it says where the read stopped, and
// each caller words that for its input.
#pragma once

#include <string>

namespace chicago {

// Where a read of a whole file stopped. A refusal of a later kind (not a
// regular file, past the size allowed for a kind of input) is a fault of
// its own beside these.
enum class TReadFault {
    None,   // read to the end
    Open,   // the file could not be opened
    Read,   // it was opened, and a read failed
};

struct TWholeFile {
    std::string bytes;  // the file's bytes when fault is None
    TReadFault fault = TReadFault::None;
    // For a fault: the file layer's text of the I/O error ("File not
    // found", "File access denied", "I/O error 21"), and the C library's
    // own (strerror's, "Permission denied").
    std::string problem;
    std::string systemText;

    bool Complete() const noexcept { return fault == TReadFault::None; }
};

// Reads the file at path (UTF-8, on Windows too). Running out of memory
// raises std::bad_alloc; nothing else raises.
TWholeFile ReadWholeFile(const std::string& path);

}  // namespace chicago
