#include "export/chunked_rows.h"

#include <string_view>

namespace chicago {

TRowChunks::TRowChunks(std::size_t rowCount, std::size_t typicalRowBytes, TChunking chunking)
    : rows(static_cast<std::int64_t>(rowCount)), threads(chunking.ThreadsFor(rows))
{
    rowsPerChunk = chunking.RowsFor(rows, typicalRowBytes, threads);
    chunks = (rows + rowsPerChunk - 1) / rowsPerChunk;
}

void WriteRows(TOutputFile& file, const TRowChunks& chunks, std::size_t maxRowBytes, const TRowsInOrder& inOrder,
               const TFormatRows& format)
{
    TChunkedText text;
    text.rows = chunks.rows;
    text.rowsPerChunk = chunks.rowsPerChunk;
    text.maxRowBytes = maxRowBytes;
    text.inOrder = inOrder;
    text.format = format;
    WriteInChunks(text, chunks.threads, [&](std::string_view bytes) { file.Write(bytes); });
}

}  // namespace chicago
