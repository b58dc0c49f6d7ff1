// Whole runs of the command line, each paired with a yardstick in turn
// within every iteration; the CPU time of each child (user + system, as
// wait4 reports it) is summed, and the counter "ratio" is the program's
// over the yardstick's.
//  - Start-up: the command line against a plain C program (yardstick.c)
//    that computes and writes the same T = 1440 storm; and against the
//    same program syncing its file before it closes it (--sync), as the
//    command line makes its files durable; and, with every sync of the
//    command line made a no-op (bench/no_sync.c preloaded), against the
//    plain yardstick with the same library preloaded (loading it costs a
//    few tenths of a millisecond), which leaves out what the syncs cost.
//  - Block storm: a T = 10^6 run with CSV and SWMM exports of 5-minute
//    blocks and the formula check, against the same run with the exports
//    of the point values.
//  - Design report: a T = 1440 run with --report, against the same run
//    with a PDF picture (--plot) in its place.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_support.h"

namespace {

const std::vector<std::string> kStartupStorm = {"1000", "10", "1", "0.5", "10", "1440", "0.4"};

// Runs program with the storm's arguments in folder, with preload as
// LD_PRELOAD where given, and returns its CPU time in seconds, or a
// negative value where it did not finish well.
double ChildCpuSeconds(const char* program, const std::vector<std::string>& args, const std::string& folder,
                       const std::string& preload = {})
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const chicago::bench::TChildUsage run = chicago::bench::RunMeasured(argv, folder, preload);
    return run.wall < 0 ? -1 : run.cpu;
}

// Runs program (args) and yardstick (yardstickArgs) in turn in a scratch
// folder every iteration, both with preload where given, and reports their
// CPU times and ratio.
void Paired(benchmark::State& state, const char* program, const std::vector<std::string>& args,
            const char* yardstickProgram, const std::vector<std::string>& yardstickArgs,
            const std::string& preload = {})
{
    char tmpl[] = "/tmp/bench-cli-XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    double cpu = 0;
    double yardstick = 0;
    for (auto _ : state) {
        const double p = ChildCpuSeconds(program, args, folder, preload);
        const double y = ChildCpuSeconds(yardstickProgram, yardstickArgs, folder, preload);
        if (p < 0 || y < 0) {
            state.SkipWithError(p < 0 ? "the program failed" : "the yardstick failed");
            break;
        }
        cpu += p;
        yardstick += y;
    }
    std::filesystem::remove_all(folder);
    if (state.iterations() == 0 || yardstick <= 0)
        return;
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["yardstick_cpu_ms"] = yardstick / n * 1e3;
    state.counters["ratio"] = cpu / yardstick;
}

void BM_StartupAgainstYardstick(benchmark::State& state)
{
    Paired(state, CHICAGO_CLI_PATH, kStartupStorm, CHICAGO_YARDSTICK_PATH, kStartupStorm);
}

void BM_StartupAgainstSyncingYardstick(benchmark::State& state)
{
    std::vector<std::string> synced = {"--sync"};
    synced.insert(synced.end(), kStartupStorm.begin(), kStartupStorm.end());
    Paired(state, CHICAGO_CLI_PATH, kStartupStorm, CHICAGO_YARDSTICK_PATH, synced);
}

void BM_StartupWithoutSyncsAgainstYardstick(benchmark::State& state)
{
    Paired(state, CHICAGO_CLI_PATH, kStartupStorm, CHICAGO_YARDSTICK_PATH, kStartupStorm, CHICAGO_NO_SYNC_PATH);
}

void BM_BlockStormExportsAgainstPointExports(benchmark::State& state)
{
    const std::vector<std::string> storm = {"1000", "10", "1", "0.65", "10", "1000000", "0.4"};
    std::vector<std::string> point = {"--csv", "s.csv", "--swmm", "s.dat"};
    std::vector<std::string> blocks = {"--csv", "s.csv", "--swmm", "s.dat", "--step", "5", "--idf-table", "idf.csv"};
    point.insert(point.end(), storm.begin(), storm.end());
    blocks.insert(blocks.end(), storm.begin(), storm.end());
    Paired(state, CHICAGO_CLI_PATH, blocks, CHICAGO_CLI_PATH, point);
}

void BM_ReportAgainstPlotPdf(benchmark::State& state)
{
    std::vector<std::string> report = {"--report", "r.pdf"};
    std::vector<std::string> plot = {"--plot", "p.pdf"};
    report.insert(report.end(), kStartupStorm.begin(), kStartupStorm.end());
    plot.insert(plot.end(), kStartupStorm.begin(), kStartupStorm.end());
    Paired(state, CHICAGO_CLI_PATH, report, CHICAGO_CLI_PATH, plot);
}

BENCHMARK(BM_StartupAgainstYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_StartupAgainstSyncingYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_StartupWithoutSyncsAgainstYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_BlockStormExportsAgainstPointExports)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ReportAgainstPlotPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
