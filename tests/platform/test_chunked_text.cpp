#include "platform/chunked_text.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/threads.h"

namespace chicago {
namespace {

// Rows "row,running sum\n" where the sum over the rows so far comes from
// the inOrder step: the text depends on every row before it, as the running
// totals of the data files do.
struct TSumText {
    explicit TSumText(std::int64_t rows, std::int64_t rowsPerChunk)
    {
        text.rows = rows;
        text.rowsPerChunk = rowsPerChunk;
        text.maxRowBytes = 48;
        starts.resize(static_cast<std::size_t>((rows + rowsPerChunk - 1) / rowsPerChunk) + 1);
        text.inOrder = [this](std::int64_t chunk, std::int64_t begin, std::int64_t end) {
            long long sum = starts[static_cast<std::size_t>(chunk)];
            for (std::int64_t row = begin; row < end; ++row)
                sum += row * row % 7;
            starts[static_cast<std::size_t>(chunk) + 1] = sum;
        };
        text.format = [this](std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out) {
            long long sum = starts[static_cast<std::size_t>(chunk)];
            for (std::int64_t row = begin; row < end; ++row) {
                sum += row * row % 7;
                const std::string line = std::to_string(row) + "," + std::to_string(sum) + "\n";
                std::memcpy(out, line.data(), line.size());
                out += line.size();
            }
            return out;
        };
    }

    static std::string Serial(std::int64_t rows)
    {
        std::string all;
        long long sum = 0;
        for (std::int64_t row = 0; row < rows; ++row) {
            sum += row * row % 7;
            all += std::to_string(row) + "," + std::to_string(sum) + "\n";
        }
        return all;
    }

    TChunkedText text;
    std::vector<long long> starts;
};

std::string Written(const TChunkedText& text, unsigned threads, std::vector<std::size_t>* pieces = nullptr)
{
    std::string all;
    WriteInChunks(text, threads, [&](std::string_view bytes) {
        all += bytes;
        if (pieces)
            pieces->push_back(bytes.size());
    });
    return all;
}

TEST(ChunkedText, EveryThreadCountAndChunkSizeGivesTheSerialBytes)
{
    struct Case {
        std::int64_t rows, rowsPerChunk;
    };
    const Case cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 16}, {17, 16}, {1000, 1}, {1000, 7}, {100000, 999}};
    for (const Case& c : cases) {
        const std::string serial = TSumText::Serial(c.rows);
        for (const unsigned threads : {1u, 2u, 3u, 8u, 33u}) {
            TSumText sum(c.rows, c.rowsPerChunk);
            EXPECT_EQ(Written(sum.text, threads), serial)
                << c.rows << " rows, " << c.rowsPerChunk << " a chunk, " << threads << " threads";
        }
        // Without an inOrder step a chunk is formatted as soon as a slot is
        // free; here each chunk works its starting sum out for itself.
        if (c.rows > 1000)
            continue;
        TSumText plain(c.rows, c.rowsPerChunk);
        const auto format = plain.text.format;
        plain.text.inOrder = nullptr;
        plain.text.format = [&](std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out) {
            long long sum = 0;
            for (std::int64_t row = 0; row < begin; ++row)
                sum += row * row % 7;
            plain.starts[static_cast<std::size_t>(chunk)] = sum;
            return format(chunk, begin, end, out);
        };
        EXPECT_EQ(Written(plain.text, 8), serial) << c.rows << " rows without inOrder";
    }
}

TEST(ChunkedText, OneThreadStartsNone)
{
    TSumText sum(100000, 100);
    const std::uint64_t before = ThreadsStarted();
    EXPECT_EQ(Written(sum.text, 1), TSumText::Serial(100000));
    EXPECT_EQ(ThreadsStarted(), before);
    EXPECT_EQ(ThreadsForRows(kRowsForThreads - 1), 1u);
    EXPECT_EQ(ThreadsForRows(kRowsForThreads), UsableCpuCount());
}

// A fault ends the text where the rows would have met it: everything before
// the faulting chunk is written, nothing after it, and of several faults the
// earliest chunk's is the one raised, whichever thread met it first.
TEST(ChunkedText, TheEarliestFaultWinsAndNothingAfterItIsWritten)
{
    constexpr std::int64_t kRows = 20000, kPerChunk = 100;
    enum Where { Format, InOrder, Write };
    struct Case {
        const char* what;
        Where where;
        std::vector<std::int64_t> faultingChunks;
        std::int64_t expected;  // the chunk whose fault is raised
    };
    const Case cases[] = {
        {"format, one chunk", Format, {57}, 57},
        {"format, the first chunk", Format, {0}, 0},
        {"format, the last chunk", Format, {199}, 199},
        {"format, a later chunk faults too", Format, {120, 60, 199}, 60},
        {"inOrder", InOrder, {33}, 33},
        {"inOrder, the first chunk", InOrder, {0}, 0},
        {"write", Write, {90}, 90},
    };
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, 2u, 8u}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            TSumText sum(kRows, kPerChunk);
            const auto faults = [&](std::int64_t chunk) {
                for (const std::int64_t f : c.faultingChunks)
                    if (f == chunk)
                        return true;
                return false;
            };
            const auto inOrder = sum.text.inOrder;
            const auto format = sum.text.format;
            if (c.where == InOrder)
                sum.text.inOrder = [&](std::int64_t chunk, std::int64_t begin, std::int64_t end) {
                    if (faults(chunk))
                        throw std::runtime_error(std::to_string(chunk));
                    inOrder(chunk, begin, end);
                };
            if (c.where == Format)
                sum.text.format = [&](std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out) {
                    if (faults(chunk))
                        throw std::runtime_error(std::to_string(chunk));
                    return format(chunk, begin, end, out);
                };
            std::string written;
            std::int64_t writes = 0;
            try {
                WriteInChunks(sum.text, threads, [&](std::string_view bytes) {
                    if (c.where == Write && faults(writes))
                        throw std::runtime_error(std::to_string(writes));
                    written += bytes;
                    ++writes;
                });
                ADD_FAILURE() << "no fault raised";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), std::to_string(c.expected));
            }
            EXPECT_EQ(writes, c.expected);
            EXPECT_EQ(written, TSumText::Serial(c.expected * kPerChunk));
        }
    }
}

}  // namespace
}  // namespace chicago
