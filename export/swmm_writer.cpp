#include "export/swmm_writer.h"

#include "export/export_numbers.h"
#include "storm/four_decimals.h"

namespace chicago {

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

void WriteSwmm(TOutputFile& file, const TGeneratedStorm& storm, const TExportRows& rows, std::string_view name,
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
