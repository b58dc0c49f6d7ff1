#include "cli/exports.h"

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

void WriteCsv(TExportFile& file, const TGeneratedStorm& storm)
{
    const std::vector<double>& depths = storm.depths;
    file.WriteLine("minute,intensity_mm_per_min,intensity_mm_per_h,depth_mm");
    std::string line;
    for (std::size_t k = 0; k < storm.series.size(); ++k) {
        const double v = storm.series[k];
        line = std::to_string(k);
        line += ',';
        line += RoundTripNumber(v);
        line += ',';
        line += RoundTripNumber(IntensityPerHour(v));
        line += ',';
        line += RoundTripNumber(depths[k]);
        file.WriteLine(line);
    }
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

void WriteSwmm(TExportFile& file, const TGeneratedStorm& storm, std::string_view name, TSwmmLayout layout)
{
    // Every comment token stays short: the parameters are written as the
    // numbers read, not as typed (a typed text can be any length).
    const TStormParameters& p = storm.parameters;
    const double total = storm.total;

    file.WriteLine("; Chicago design storm: rain intensity in mm/h, one value a minute from 0:00");
    file.WriteLine("; A = " + RoundTripNumber(p.A) + "  b = " + RoundTripNumber(p.b) +
                   "  c = " + RoundTripNumber(p.c) + "  n = " + RoundTripNumber(p.n));
    file.WriteLine("; P = " + RoundTripNumber(p.P) + " years  T = " + RoundTripNumber(p.T) +
                   " min  r = " + RoundTripNumber(p.r));
    if (storm.smoothed)
        file.WriteLine("; peak smoothed over five minutes");
    file.WriteLine("; total depth = " + FormatFourDecimals(total, ".") + " mm");
    file.WriteLine("; rain gage: RG1 INTENSITY 0:01 1.0 TIMESERIES " + std::string(name));

    std::string line;
    for (std::size_t k = 0; k < storm.series.size(); ++k) {
        line.clear();
        if (layout == TSwmmLayout::Inline) {
            line += name;
            line += ' ';
        }
        line += SwmmTime(static_cast<long long>(k));
        line += ' ';
        line += RoundTripNumber(IntensityPerHour(storm.series[k]));
        file.WriteLine(line);
    }
}

}  // namespace chicago
