// A record's bytes as its file holds them, or unpacked from xz (.xz) or
// gzip (.gz) by the name's ending, read in pieces through platform's
// TInputStream. A build without one of the libraries refuses its ending
// (HasXz, HasGzip).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input_stream.h"

namespace chicago::fit {

enum class TPacking { None, Xz, Gzip };

// By the file name's ending: .xz, .gz, anything else none.
TPacking PackingOf(const std::string& name);

bool HasXz();
bool HasGzip();

class TPackedInput {
public:
    // Opens the file; TUsageError naming `label` when it is missing, not
    // a regular file, or packed in a way this build cannot unpack;
    // EInOutError when the system refuses it.
    TPackedInput(const std::string& path, const std::string& label);
    ~TPackedInput();
    TPackedInput(const TPackedInput&) = delete;
    TPackedInput& operator=(const TPackedInput&) = delete;

    // Up to `size` unpacked bytes; 0 at the end. A packed stream that is
    // damaged or cut short is a TUsageError naming the label.
    std::size_t Read(char* buffer, std::size_t size);

    // The packed bytes read so far, and the file's size: the progress.
    std::uint64_t BytesRead() const noexcept { return read_; }
    std::uint64_t FileSize() const noexcept { return file_.Size(); }

    struct TUnpacker;

private:
    std::size_t ReadRaw(char* buffer, std::size_t size);

    TInputStream file_;
    std::string label_;
    TPacking packing_ = TPacking::None;
    std::uint64_t read_ = 0;
    std::unique_ptr<TUnpacker> unpacker_;
};

}  // namespace chicago::fit
