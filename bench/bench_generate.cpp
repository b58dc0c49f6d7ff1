// The four-decimal text against the shortest way to the digits it needs,
// and the whole smoothed command line against its computation alone.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "storm/four_decimals.h"
#include "storm/series.h"
#include "storm/smoothing.h"

extern char** environ;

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
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, CHICAGO_CLI_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SmoothedCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
