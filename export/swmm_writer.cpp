#include "export/swmm_writer.h"

#include <cstring>

#include "export/chunked_rows.h"
#include "export/export_numbers.h"
#include "storm/four_decimals.h"

namespace chicago {

char* SwmmTimeTo(char* out, long long minute)
{
    const long long m = minute % 60;
    out = IntegerTo(out, minute / 60);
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

void WriteSwmm(TOutputFile& file, const TGeneratedStorm& storm, const TExportRows& rows, std::string_view name,
               TSwmmLayout layout, TChunking chunking)
{
    // Every comment token stays short: the parameters are written as the
    // numbers read, not as typed (a typed text can be any length).
    const TStormParameters& p = storm.parameters;
    const TExportSettings& settings = rows.settings();
    const std::string interval = SwmmTime(rows.RowMinutes());

    if (settings.pattern != TStormPattern::Chicago)
        file.WriteLine(std::string(settings.pattern == TStormPattern::Nested
                                       ? "; nested-block design storm of one frequency"
                                       : "; same-frequency design storm from a template") +
                       ": rain intensity in mm/h, one value a " + std::to_string(settings.step) +
                       "-minute block from 0:00");
    else if (rows.Blocks())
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
