#include "export/writers.h"

#include <charconv>
#include <cmath>

#include "generate/format.h"
#include "platform/errors.h"

namespace chicago {

std::string RoundTripNumber(double v)
{
    if (v == 0)
        v = 0;  // no "-0"
    char text[64];
    constexpr std::ptrdiff_t kPlainLimit = 24;
    std::to_chars_result written = std::to_chars(text, text + kPlainLimit, v, std::chars_format::fixed);
    if (written.ec != std::errc())
        written = std::to_chars(text, text + sizeof text, v);
    return std::string(text, written.ptr);
}

double IntensityPerHour(double mmPerMinute)
{
    const double perHour = mmPerMinute * 60.0;
    if (std::isinf(perHour))
        throw EOverflow();
    return perHour;
}

namespace {

// The clock time of a row's start, for a dated storm.
std::string RowTime(const TExportRows& rows, std::size_t k, std::string (*format)(const TStormTime&))
{
    // The whole storm was checked to end inside the calendar.
    return format(*AddMinutes(*rows.settings().start, rows.StartMinute(k)));
}

}  // namespace

void WriteCsv(TExportFile& file, const TExportRows& rows)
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
    std::string line;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        line.clear();
        if (dated) {
            line += RowTime(rows, k, IsoDateTime);
            line += ',';
        }
        line += std::to_string(rows.StartMinute(k));
        line += ',';
        if (rows.Blocks()) {
            line += std::to_string(rows.StartMinute(k) + rows.RowMinutes());
            line += ',';
        }
        line += RoundTripNumber(intensity[k]);
        line += ',';
        line += RoundTripNumber(IntensityPerHour(intensity[k]));
        line += ',';
        if (rows.Blocks()) {
            line += RoundTripNumber(rows.Depth()[k]);
            line += ',';
        }
        line += RoundTripNumber(cumulative[k]);
        file.WriteLine(line);
    }
}

void WriteIdfTable(TExportFile& file, const std::vector<TIdfRow>& table)
{
    file.WriteLine("duration_min,formula_depth_mm,max_window_depth_mm,window_start_min,ratio");
    for (const TIdfRow& row : table)
        file.WriteLine(std::to_string(row.duration) + ',' + RoundTripNumber(row.formulaDepth) + ',' +
                       RoundTripNumber(row.windowDepth) + ',' + std::to_string(row.windowStart) + ',' +
                       RoundTripNumber(row.ratio));
}

std::string SwmmTime(long long minute)
{
    const long long m = minute % 60;
    std::string text = std::to_string(minute / 60);
    text += ':';
    text += static_cast<char>('0' + m / 10);
    text += static_cast<char>('0' + m % 10);
    return text;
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
               TSwmmLayout layout)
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
    std::string line;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        line.clear();
        if (layout == TSwmmLayout::Inline) {
            line += name;
            line += ' ';
        }
        line += settings.start ? RowTime(rows, k, SwmmDateTime) : SwmmTime(rows.StartMinute(k));
        line += ' ';
        line += RoundTripNumber(IntensityPerHour(intensity[k]));
        file.WriteLine(line);
    }
}

}  // namespace chicago
