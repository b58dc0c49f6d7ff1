// A whole file's bytes, read at once: the formula files, the report's
// sign-off, the storm templates and the fitting's tables. The reader never
// raises for the file's own faults; it says where the read stopped, and
// each caller words that for its input.
#pragma once

#include <cstddef>
#include <string>

#include "platform/errors.h"

namespace chicago {

// The kinds of input read whole, each with the most bytes it may hold: a
// formula, report-info or template file is read whole into memory, and so
// is a table; none that a person writes comes near. (Rain records, streamed,
// have no such limit.)
enum class TInputKind {
    Formula,     // 16 MiB
    ReportInfo,  // 16 MiB
    Template,    // 64 MiB
    Table,       // 64 MiB, the fitting's tables and annual maxima
    Model,       // 1024 MiB, a SWMM model a storm is written into (mapped where it can be)
};
std::size_t MostBytesOf(TInputKind kind);
// "16 MiB", "64 MiB": the limit as the messages give it.
std::string MostBytesText(TInputKind kind);

// Where a read of a whole file stopped. A refusal of a later kind (not a
// regular file, past the size allowed for a kind of input) is a fault of
// its own beside these.
enum class TReadFault {
    None,   // read to the end
    Open,        // the file could not be opened
    Read,        // it was opened, and a read failed
    NotRegular,  // a folder, FIFO, device or socket: not read at all
    TooLarge,    // past the most bytes of its kind of input
};

struct TWholeFile {
    std::string bytes;  // the file's bytes when fault is None
    TReadFault fault = TReadFault::None;
    // For a fault: the file layer's text of the I/O error ("File not
    // found", "File access denied", "I/O error 21"), and the C library's
    // own (strerror's, "Permission denied").
    // For NotRegular, problem says what the file is: "a folder", "a FIFO",
    // "a device", "a socket" (or "not a regular file"); for TooLarge it is
    // empty.
    std::string problem;
    std::string systemText;
    int code = 0;  // EInOutError's code, for Open and Read

    bool Complete() const noexcept { return fault == TReadFault::None; }
};

// Reads the file at path (UTF-8, on Windows too), up to the most bytes of
// its kind. Only a regular file is read: the file is opened without waiting
// (a FIFO without a writer opens at once) and what it is is asked of the
// open file before the first read, so that neither a FIFO, nor a device
// that never ends (/dev/zero) nor a folder is read. Running out of memory
// raises std::bad_alloc; nothing else raises.
TWholeFile ReadWholeFile(const std::string& path, TInputKind kind);

// A read that failed after the open (an I/O error of the disk, a file of
// /proc that cannot be read): status 1, the message naming the file and
// the file layer's text of the error, "PATH: I/O error 5". The front ends
// put the option before it.
class EInputReadError : public EInOutError {
public:
    using EInOutError::EInOutError;
    // The same failure with the option that named the file before it.
    EInputReadError About(const std::string& option) const { return EInputReadError(code(), option + message()); }
};

// Raises the EInputReadError of a file whose read failed (TReadFault::Read).
[[noreturn]] void RaiseReadError(const TWholeFile& file, const std::string& path);

}  // namespace chicago
