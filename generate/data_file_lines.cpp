#include "generate/data_file_lines.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "export/chunked_rows.h"
#include "storm/four_decimals.h"
#include "platform/chunked_text.h"
#include "platform/threads.h"
#include "storm/running_depth.h"

namespace chicago {

namespace {

constexpr std::size_t kLineMaxLength = kFourDecimalsMaxLength + 2;

char* LineTo(char* out, double value, std::string_view sep) { return EndLine(FormatFourDecimalsTo(out, value, sep)); }

}  // namespace

double WriteDataFileLines(TOutputFile& data, TOutputFile* totals, const TRainSeries& series, std::string_view sep,
                      TChunking chunking)
{
    const auto rows = static_cast<std::int64_t>(series.size());
    const unsigned threads = chunking.ThreadsFor(rows);
    TChunkedText text;
    text.rows = rows;
    text.rowsPerChunk = chunking.RowsFor(rows, 9, threads);
    text.maxRowBytes = kLineMaxLength;
    const std::size_t chunks = static_cast<std::size_t>((rows + text.rowsPerChunk - 1) / text.rowsPerChunk);

    // The running depth before each chunk, added up minute by minute; the
    // totals are then formatted a chunk at a time from where their chunk
    // starts. On several threads the sum goes on a thread of its own while
    // the values are formatted and written, on one thread before them.
    std::vector<double> starts(chunks + 1, 0.0);
    std::exception_ptr sumFault;
    const auto addUp = [&](unsigned) {
        try {
            double total = 0;
            for (std::size_t c = 0; c < chunks; ++c) {
                const auto begin = static_cast<std::int64_t>(c) * text.rowsPerChunk;
                const std::int64_t end = std::min(rows, begin + text.rowsPerChunk);
                for (std::int64_t k = begin; k < end; ++k)
                    total = AddMinute(total, series[static_cast<std::size_t>(k)]);
                starts[c + 1] = total;
            }
        } catch (...) {
            sumFault = std::current_exception();
        }
    };
    text.format = [&](std::int64_t, std::int64_t begin, std::int64_t end, char* out) {
        for (std::int64_t k = begin; k < end; ++k)
            out = LineTo(out, series[static_cast<std::size_t>(k)], sep);
        return out;
    };
    {
        TWorkerThreads sum(threads > 1 ? 2 : 1, addUp);
        if (sum.Started() == 0)
            addUp(0);
        WriteInChunks(text, threads > 2 ? threads - 1 : threads, [&](std::string_view bytes) { data.Write(bytes); });
    }
    if (sumFault)
        std::rethrow_exception(sumFault);

    if (totals) {
        text.format = [&](std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out) {
            double total = starts[static_cast<std::size_t>(chunk)];
            for (std::int64_t k = begin; k < end; ++k) {
                total = AddMinute(total, series[static_cast<std::size_t>(k)]);
                out = LineTo(out, total, sep);
            }
            return out;
        };
        WriteInChunks(text, threads, [&](std::string_view bytes) { totals->Write(bytes); });
    }
    return starts[chunks];
}

}  // namespace chicago
