#include "export/writers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "generate/format.h"
#include "platform/chunked_text.h"
#include "platform/errors.h"
#include "storm/running_depth.h"

namespace chicago {

char* RoundTripNumberTo(char* out, double v)
{
    if (v == 0)
        v = 0;  // no "-0"
    constexpr std::ptrdiff_t kPlainLimit = 24;
    const std::to_chars_result plain = std::to_chars(out, out + kPlainLimit, v, std::chars_format::fixed);
    if (plain.ec == std::errc())
        return plain.ptr;
    return std::to_chars(out, out + kRoundTripMaxLength, v).ptr;
}

std::string RoundTripNumber(double v)
{
    char text[kRoundTripMaxLength];
    return std::string(text, RoundTripNumberTo(text, v));
}

double IntensityPerHour(double mmPerMinute)
{
    const double perHour = mmPerMinute * 60.0;
    if (std::isinf(perHour))
        throw EOverflow();
    return perHour;
}

namespace {

// Room for a CSV row: a time, two minute numbers and four numbers, each
// with its comma, and the line end.
constexpr std::size_t kCsvRowMaxLength = kStormTimeLength + 2 * 21 + 4 * (kRoundTripMaxLength + 1) + 2;

char* EndLine(char* out)
{
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

char* IntegerTo(char* out, std::int64_t value) { return std::to_chars(out, out + 20, value).ptr; }

// The clock time of a row's start, for a dated storm, written at out.
char* RowTimeTo(char* out, const TExportRows& rows, std::size_t k, char* (*format)(char*, const TStormTime&))
{
    // The whole storm was checked to end inside the calendar.
    return format(out, *AddMinutes(*rows.settings().start, rows.StartMinute(k)));
}

// How an export's rows are cut into chunks: the chunks are formatted on
// every thread the process may use (a short export on this thread alone).
struct TRowChunks {
    std::int64_t rows = 0, rowsPerChunk = 1, chunks = 0;
    unsigned threads = 1;

    TRowChunks(std::size_t rowCount, std::size_t typicalRowBytes, TChunking chunking)
        : rows(static_cast<std::int64_t>(rowCount)), threads(chunking.ThreadsFor(rows))
    {
        rowsPerChunk = chunking.RowsFor(rows, typicalRowBytes, threads);
        chunks = (rows + rowsPerChunk - 1) / rowsPerChunk;
    }
};

using TInOrder = std::function<void(std::int64_t chunk, std::int64_t begin, std::int64_t end)>;
using TFormatChunk = std::function<char*(std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out)>;

// Writes the rows into file: format writes the rows [begin, end) of a chunk
// at out, each with its line end, and returns the end; before it, inOrder
// (when given) runs over each chunk, the chunks in order, on this thread.
void WriteRows(TExportFile& file, const TRowChunks& chunks, std::size_t maxRowBytes, const TInOrder& inOrder,
               const TFormatChunk& format)
{
    TChunkedText text;
    text.rows = chunks.rows;
    text.rowsPerChunk = chunks.rowsPerChunk;
    text.maxRowBytes = maxRowBytes;
    text.inOrder = inOrder;
    text.format = format;
    WriteInChunks(text, chunks.threads, [&](std::string_view bytes) { file.Write(bytes); });
}

}  // namespace

void WriteCsv(TExportFile& file, const TExportRows& rows, TChunking chunking)
{
    const bool dated = rows.settings().start.has_value();
    const std::string time = dated ? "time," : "";
    if (rows.Blocks())
        file.WriteLine(time + "start_minute,end_minute,intensity_mm_per_min,intensity_mm_per_h,depth_mm,"
                              "cumulative_depth_mm");
    else
        file.WriteLine(time + "minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm");
    const std::span<const double> intensity = rows.Intensity();
    const std::span<const double> cumulative = rows.Cumulative();
    const std::span<const double> depth = rows.Depth();
    const bool blocks = rows.Blocks();
    const std::int64_t rowMinutes = rows.RowMinutes();
    const TRowChunks chunks(rows.size(), 64, chunking);

    // Rows without running depths of their own (the storm's point values)
    // add them up as they go: each chunk from the depth the chunks before it
    // left, which the in-order step works out.
    const bool running = cumulative.size() != rows.size();
    std::vector<double> starts(running ? static_cast<std::size_t>(chunks.chunks) + 1 : 0);
    TInOrder addUp;
    if (running)
        addUp = [&](std::int64_t chunk, std::int64_t begin, std::int64_t end) {
            double total = starts[static_cast<std::size_t>(chunk)];
            for (std::int64_t k = begin; k < end; ++k)
                total = AddMinute(total, intensity[static_cast<std::size_t>(k)]);
            starts[static_cast<std::size_t>(chunk) + 1] = total;
        };
    WriteRows(file, chunks, kCsvRowMaxLength, addUp,
              [&](std::int64_t chunk, std::int64_t begin, std::int64_t end, char* out) {
                  double total = running ? starts[static_cast<std::size_t>(chunk)] : 0;
                  for (auto k = static_cast<std::size_t>(begin); k < static_cast<std::size_t>(end); ++k) {
                      if (dated) {
                          out = RowTimeTo(out, rows, k, IsoDateTimeTo);
                          *out++ = ',';
                      }
                      const std::int64_t start = static_cast<std::int64_t>(k) * rowMinutes;
                      out = IntegerTo(out, start);
                      *out++ = ',';
                      if (blocks) {
                          out = IntegerTo(out, start + rowMinutes);
                          *out++ = ',';
                      }
                      out = RoundTripNumberTo(out, intensity[k]);
                      *out++ = ',';
                      out = RoundTripNumberTo(out, IntensityPerHour(intensity[k]));
                      *out++ = ',';
                      if (blocks) {
                          out = RoundTripNumberTo(out, depth[k]);
                          *out++ = ',';
                      }
                      if (running)
                          total = AddMinute(total, intensity[k]);
                      out = RoundTripNumberTo(out, running ? total : cumulative[k]);
                      out = EndLine(out);
                  }
                  return out;
              });
}

void WriteIdfTable(TExportFile& file, const std::vector<TIdfRow>& table)
{
    file.WriteLine("duration_min,formula_depth_mm,max_window_depth_mm,window_start_min,ratio");
    const TRowChunks chunks(table.size(), 64, {});
    WriteRows(file, chunks, 2 * 21 + 3 * (kRoundTripMaxLength + 1) + 2, {},
              [&](std::int64_t, std::int64_t begin, std::int64_t end, char* out) {
                  for (auto k = static_cast<std::size_t>(begin); k < static_cast<std::size_t>(end); ++k) {
                      const TIdfRow& row = table[k];
                      out = IntegerTo(out, row.duration);
                      *out++ = ',';
                      out = RoundTripNumberTo(out, row.formulaDepth);
                      *out++ = ',';
                      out = RoundTripNumberTo(out, row.windowDepth);
                      *out++ = ',';
                      out = IntegerTo(out, row.windowStart);
                      *out++ = ',';
                      out = RoundTripNumberTo(out, row.ratio);
                      out = EndLine(out);
                  }
                  return out;
              });
}

char* SwmmTimeTo(char* out, long long minute)
{
    const long long m = minute % 60;
    out = std::to_chars(out, out + 20, minute / 60).ptr;
    *out++ = ':';
    *out++ = static_cast<char>('0' + m / 10);
    *out++ = static_cast<char>('0' + m % 10);
    return out;
}

std::string SwmmTime(long long minute)
{
    char text[kSwmmTimeMaxLength];
    return std::string(text, SwmmTimeTo(text, minute));
}

std::string SwmmNameProblem(std::string_view name)
{
    // The engine reads every token into a 50-byte buffer: 50 characters or
    // more overrun it.
    if (name.empty())
        return "the SWMM series name is empty";
    if (name.size() >= 50)
        return "the SWMM series name must be shorter than 50 characters";
    for (const char ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        if (u <= ' ' || u >= 0x7F)
            return "the SWMM series name must be one word of printable ASCII characters";
        if (ch == ';' || ch == '"')
            return "the SWMM series name must not hold ';' or '\"'";
    }
    return {};
}

void WriteSwmm(TExportFile& file, const TGeneratedStorm& storm, const TExportRows& rows, std::string_view name,
               TSwmmLayout layout, TChunking chunking)
{
    // Every comment token stays short: the parameters are written as the
    // numbers read, not as typed (a typed text can be any length).
    const TStormParameters& p = storm.parameters;
    const TExportSettings& settings = rows.settings();
    const std::string interval = SwmmTime(rows.RowMinutes());

    if (rows.Blocks())
        file.WriteLine("; Chicago design storm: rain intensity in mm/h, one value a " +
                       std::to_string(settings.step) + "-minute block from 0:00");
    else
        file.WriteLine("; Chicago design storm: rain intensity in mm/h, one value a minute from 0:00");
    file.WriteLine("; A = " + RoundTripNumber(p.A) + "  b = " + RoundTripNumber(p.b) +
                   "  c = " + RoundTripNumber(p.c) + "  n = " + RoundTripNumber(p.n));
    file.WriteLine("; P = " + RoundTripNumber(p.P) + " years  T = " + RoundTripNumber(p.T) +
                   " min  r = " + RoundTripNumber(p.r));
    if (storm.smoothed && !rows.Blocks())
        file.WriteLine("; peak smoothed over five minutes");
    if (settings.scale != 1)
        file.WriteLine("; every value scaled by " + RoundTripNumber(settings.scale));
    if (settings.start)
        file.WriteLine("; dated from " + SwmmDateTime(*settings.start) +
                       ": the simulation's START/END dates must cover it");
    file.WriteLine("; total depth = " + FormatFourDecimals(rows.Total(), ".") + " mm");
    file.WriteLine("; rain gage: RG1 INTENSITY " + interval + " 1.0 TIMESERIES " + std::string(name));

    const std::span<const double> intensity = rows.Intensity();
    const bool inlineName = layout == TSwmmLayout::Inline;
    const std::int64_t rowMinutes = rows.RowMinutes();
    const TRowChunks chunks(rows.size(), 32, chunking);
    WriteRows(file, chunks, name.size() + 1 + kSwmmTimeMaxLength + 1 + kRoundTripMaxLength + 2, {},
              [&](std::int64_t, std::int64_t begin, std::int64_t end, char* out) {
                  for (auto k = static_cast<std::size_t>(begin); k < static_cast<std::size_t>(end); ++k) {
                      if (inlineName) {
                          std::memcpy(out, name.data(), name.size());
                          out += name.size();
                          *out++ = ' ';
                      }
                      out = settings.start ? RowTimeTo(out, rows, k, SwmmDateTimeTo)
                                           : SwmmTimeTo(out, static_cast<std::int64_t>(k) * rowMinutes);
                      *out++ = ' ';
                      out = RoundTripNumberTo(out, IntensityPerHour(intensity[k]));
                      out = EndLine(out);
                  }
                  return out;
              });
}

}  // namespace chicago
