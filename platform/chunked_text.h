// A long text made of rows, formatted in chunks of rows on several threads
// at once, each chunk into a buffer of its own, and written in order: the
// same bytes as formatting the rows one after another on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace chicago {

struct TChunkedText {
    std::int64_t rows = 0;
    std::int64_t rowsPerChunk = 1;  // chunk c holds the rows [c*rowsPerChunk, (c + 1)*rowsPerChunk)
    std::size_t maxRowBytes = 0;    // no row's text is longer

    // Optional: runs on the calling thread for chunk 0, 1, 2 ... in order,
    // one at a time, before that chunk is formatted; what it leaves for a
    // chunk (a running sum at its start) is seen by that chunk's format.
    std::function<void(std::int64_t chunk, std::int64_t begin, std::int64_t end)> inOrder;

    // Writes the text of the rows [begin, end) of chunk at out, which has
    // room for (end - begin)*maxRowBytes bytes, and returns the end. Runs on
    // any thread, for several chunks at once: it may read what inOrder left
    // for its own chunk, and must write nothing shared.
    std::function<char*(std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out)> format;
};

// Rows a chunk for a text of `rows` rows of about typicalRowBytes bytes
// each: chunks large enough that handing them over costs little, small
// enough that the chunks held at once (one a thread and two) stay near an
// eighth of a byte a row, half a byte for texts of many millions of rows.
std::int64_t ChunkRows(std::int64_t rows, std::size_t typicalRowBytes, unsigned threads);

// Below this many rows a text is formatted on the calling thread alone.
inline constexpr std::int64_t kRowsForThreads = 65536;

// The threads for a text of `rows` rows: 1 for a short text, otherwise
// every CPU the process may use (UsableCpuCount).
unsigned ThreadsForRows(std::int64_t rows);

// How a text is cut: the threads and the rows a chunk; 0 for either is
// chosen from the text's length (ThreadsForRows, ChunkRows). Tests set them
// to put the chunk edges where they want them.
struct TChunking {
    unsigned threads = 0;
    std::int64_t rowsPerChunk = 0;

    unsigned ThreadsFor(std::int64_t rows) const { return threads ? threads : ThreadsForRows(rows); }
    std::int64_t RowsFor(std::int64_t rows, std::size_t typicalRowBytes, unsigned usedThreads) const
    {
        return rowsPerChunk > 0 ? rowsPerChunk : ChunkRows(rows, typicalRowBytes, usedThreads);
    }
};

// Formats the chunks of text on up to `threads` threads (1: the calling
// thread alone, starting none) and hands each chunk's bytes to write, on
// the calling thread, in order. Faults come in the order of the rows: the
// first fault of inOrder or format (which is raised once every chunk
// before its own is written) or of write ends the text, every thread
// stopped and joined, nothing after it written.
void WriteInChunks(const TChunkedText& text, unsigned threads, const std::function<void(std::string_view)>& write);

}  // namespace chicago
