// Long storms and their exports: whole runs of the command line, each
// paired with its yardstick in turn within every iteration, so that a change
// in the machine's load falls on both alike. Wall and CPU time (user +
// system) and peak memory come from wait4 for each child.
//  - T = 10^7 on tmpfs: the run's wall time against writing the same
//    raindata.txt bytes, already formatted, with one fwrite
//    (fwrite_yardstick.c, which times its own opening, writing and closing).
//  - Four CPUs (taskset -c 0-3) against every CPU the process may use, at
//    T = 10^7 and 10^8: wall time.
//  - --csv --swmm --idf-table against the plain run, at T = 10^6 and 10^7:
//    CPU time, and the exporting run's peak memory per minute.
// The runs go into a scratch folder on /dev/shm (tmpfs), or the temporary
// folder where there is none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_support.h"

namespace {

namespace fs = std::filesystem;

using chicago::bench::RunMeasured;
using TChild = chicago::bench::TChildUsage;

std::vector<std::string> Storm(const std::string& T, std::vector<std::string> before = {})
{
    before.insert(before.begin(), CHICAGO_CLI_PATH);
    for (const char* a : {"1000", "10", "1", "0.65", "10"})
        before.emplace_back(a);
    before.push_back(T);
    before.emplace_back("0.4");
    return before;
}

class TScratch {
public:
    TScratch()
    {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "chicago-bench-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TScratch() { fs::remove_all(path); }
    // Removes what a run left, so that every run writes its files anew.
    void Clear() const
    {
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.path().filename() != "source.txt" && entry.path().filename() != "seconds")
                fs::remove(entry.path());
    }
    fs::path path;
};

void BM_TenMillionAgainstFwrite(benchmark::State& state)
{
    const TScratch scratch;
    if (RunMeasured(Storm("10000000"), scratch.path).wall < 0) {
        state.SkipWithError("the program failed");
        return;
    }
    fs::rename(scratch.path / "raindata.txt", scratch.path / "source.txt");
    double program = 0, yardstick = 0;
    for (auto _ : state) {
        scratch.Clear();
        const TChild p = RunMeasured(Storm("10000000"), scratch.path);
        scratch.Clear();
        const TChild y = RunMeasured({CHICAGO_FWRITE_YARDSTICK_PATH, "source.txt", "raindata.txt"}, scratch.path,
                                     {}, scratch.path / "seconds");
        double seconds = -1;
        std::ifstream(scratch.path / "seconds") >> seconds;
        if (p.wall < 0 || y.wall < 0 || seconds < 0) {
            state.SkipWithError(p.wall < 0 ? "the program failed" : "the yardstick failed");
            return;
        }
        program += p.wall;
        yardstick += seconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program / n * 1e3;
    state.counters["fwrite_ms"] = yardstick / n * 1e3;
    state.counters["ratio"] = program / yardstick;
}
BENCHMARK(BM_TenMillionAgainstFwrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_FourCpusAgainstAll(benchmark::State& state)
{
    const std::string T = std::to_string(state.range(0));
    const TScratch scratch;
    std::vector<std::string> four = Storm(T);
    four.insert(four.begin(), {"taskset", "-c", "0-3"});
    double wallFour = 0, wallAll = 0;
    for (auto _ : state) {
        scratch.Clear();
        const TChild f = RunMeasured(four, scratch.path);
        scratch.Clear();
        const TChild a = RunMeasured(Storm(T), scratch.path);
        if (f.wall < 0 || a.wall < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        wallFour += f.wall;
        wallAll += a.wall;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["four_cpus_ms"] = wallFour / n * 1e3;
    state.counters["all_cpus_ms"] = wallAll / n * 1e3;
    state.counters["ratio"] = wallFour / wallAll;
}
BENCHMARK(BM_FourCpusAgainstAll)->Arg(10000000)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourCpusAgainstAll)->Arg(100000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportsAgainstPlain(benchmark::State& state)
{
    const std::string T = std::to_string(state.range(0));
    const TScratch scratch;
    const std::vector<std::string> exports = Storm(T, {"--csv", "s.csv", "--swmm", "s.dat", "--idf-table", "i.csv"});
    double cpuExports = 0, cpuPlain = 0, peak = 0, peakPlain = 0;
    for (auto _ : state) {
        scratch.Clear();
        const TChild e = RunMeasured(exports, scratch.path);
        scratch.Clear();
        const TChild p = RunMeasured(Storm(T), scratch.path);
        if (e.wall < 0 || p.wall < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        cpuExports += e.cpu;
        cpuPlain += p.cpu;
        peak = std::max(peak, e.peakKiB);
        peakPlain = std::max(peakPlain, p.peakKiB);
    }
    const double n = static_cast<double>(state.iterations());
    const double minutes = static_cast<double>(state.range(0)) + 1;
    state.counters["exports_cpu_ms"] = cpuExports / n * 1e3;
    state.counters["plain_cpu_ms"] = cpuPlain / n * 1e3;
    state.counters["ratio"] = cpuExports / cpuPlain;
    state.counters["exports_bytes_per_minute"] = peak * 1024 / minutes;
    state.counters["plain_bytes_per_minute"] = peakPlain * 1024 / minutes;
}
BENCHMARK(BM_ExportsAgainstPlain)->Arg(1000000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportsAgainstPlain)->Arg(10000000)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
