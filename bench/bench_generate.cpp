// The four-decimal text against the shortest way to the digits it needs,
// the exports' shortest text against the standard library's, and the whole
// smoothed command line against its computation alone.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_support.h"
#include "export/export_numbers.h"
#include "storm/four_decimals.h"
#include "storm/running_depth.h"
#include "storm/series.h"
#include "storm/smoothing.h"

namespace {

using namespace chicago;

const char* const kTexts[] = {"1000", "10", "1", "0.65", "10", "1000000", "0.4"};

TStormParameters Params()
{
    return ReadStormParameters(TStormTexts{kTexts[0], kTexts[1], kTexts[2], kTexts[3], kTexts[4], kTexts[5], kTexts[6]},
                               nullptr, ".");
}

const TRainSeries& Values()
{
    static const TRainSeries values = BuildChicagoSeries(Params());
    return values;
}

void BM_FormatFourDecimals(benchmark::State& state)
{
    const TRainSeries& values = Values();
    char buffer[kFourDecimalsMaxLength];
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const double v : values)
            bytes += static_cast<std::size_t>(FormatFourDecimalsTo(buffer, v, ".") - buffer);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FormatFourDecimals)->Unit(benchmark::kMillisecond);

void BM_ToCharsScientific17(benchmark::State& state)
{
    const TRainSeries& values = Values();
    char buffer[64];
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const double v : values)
            bytes += static_cast<std::size_t>(
                std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 17).ptr - buffer);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_ToCharsScientific17)->Unit(benchmark::kMillisecond);

// The numbers a CSV export writes (intensity, the same in mm/h, running
// depth) through RoundTripNumberTo and through the standard library's
// to_chars under the same rule, in turn within each iteration; the counter
// is the ratio of their times.
void BM_RoundTripNumberAgainstToCharsPaired(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> numbers;
    const TRainSeries& values = Values();
    const std::vector<double> depths = RunningDepths(values);
    for (std::size_t k = 0; k < values.size(); ++k)
        numbers.insert(numbers.end(), {values[k], values[k] * 60, depths[k]});
    std::vector<char> text(numbers.size() * (kRoundTripMaxLength + 1));
    Clock::duration ours{}, library{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        char* out = text.data();
        for (const double v : numbers) {
            out = RoundTripNumberTo(out, v);
            *out++ = ',';
        }
        benchmark::DoNotOptimize(out);
        const auto t1 = Clock::now();
        out = text.data();
        for (double v : numbers) {
            if (v == 0)
                v = 0;
            const std::to_chars_result plain = std::to_chars(out, out + 24, v, std::chars_format::fixed);
            out = plain.ec == std::errc() ? plain.ptr : std::to_chars(out, out + kRoundTripMaxLength, v).ptr;
            *out++ = ',';
        }
        benchmark::DoNotOptimize(out);
        const auto t2 = Clock::now();
        ours += t1 - t0;
        library += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(numbers.size());
    state.counters["ns_a_number"] = std::chrono::duration<double, std::nano>(ours).count() / n;
    state.counters["to_chars_ns_a_number"] = std::chrono::duration<double, std::nano>(library).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(library).count();
}
BENCHMARK(BM_RoundTripNumberAgainstToCharsPaired)->Unit(benchmark::kMillisecond)->Iterations(10);

// What the smoothed command must compute: the series, its smoothing, the
// text of every value and of every running total; no files, no process.
void BM_SmoothedComputationAlone(benchmark::State& state)
{
    const TStormParameters p = Params();
    char buffer[kFourDecimalsMaxLength];
    for (auto _ : state) {
        TRainSeries s = BuildChicagoSeries(p);
        SmoothPeak(s, p.r, p.PeakIndex);
        std::size_t bytes = 0;
        double total = 0;
        for (const double v : s) {
            bytes += static_cast<std::size_t>(FormatFourDecimalsTo(buffer, v, ".") - buffer);
            total = static_cast<double>(static_cast<long double>(total) + v);
            bytes += static_cast<std::size_t>(FormatFourDecimalsTo(buffer, total, ".") - buffer);
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SmoothedComputationAlone)->Unit(benchmark::kMillisecond);

// The whole program: start, compute, write both files, print the summary.
void BM_SmoothedCommandLine(benchmark::State& state)
{
    char tmpl[] = "/tmp/bench-cli-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::vector<std::string> args{CHICAGO_CLI_PATH, "--smooth", "--dir", dir};
    for (const char* t : kTexts)
        args.emplace_back(t);
    for (auto _ : state)
        if (chicago::bench::RunMeasured(args, dir).wall < 0) {
            state.SkipWithError("the program failed");
            break;
        }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SmoothedCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
