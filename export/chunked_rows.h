// An export's rows formatted in chunks on every thread the process may use
// (a short export on the calling thread alone), each chunk into a buffer of
// its own, and written into the file in order: the bytes of writing the
// rows one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/chunked_text.h"
#include "platform/output_file.h"

namespace chicago {

// How an export's rows are cut into chunks.
struct TRowChunks {
    std::int64_t rows = 0, rowsPerChunk = 1, chunks = 0;
    unsigned threads = 1;

    // rowCount rows of about typicalRowBytes each; chunking as the caller
    // asks, or chosen from the length.
    TRowChunks(std::size_t rowCount, std::size_t typicalRowBytes, TChunking chunking);
};

// Writes the rows [begin, end) of a chunk at out, each with its line end,
// and returns the end; out has room for (end - begin)*maxRowBytes bytes.
using TFormatRows = std::function<char*(std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out)>;
// Runs over each chunk's rows before they are formatted, the chunks in
// order, on the calling thread (a running sum at each chunk's start).
using TRowsInOrder = std::function<void(std::int64_t chunk, std::int64_t begin, std::int64_t end)>;

// Writes the rows into file (WriteInChunks); inOrder may be empty.
void WriteRows(TOutputFile& file, const TRowChunks& chunks, std::size_t maxRowBytes, const TRowsInOrder& inOrder,
               const TFormatRows& format);

// CR LF at out; returns the end.
inline char* EndLine(char* out)
{
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

}  // namespace chicago
