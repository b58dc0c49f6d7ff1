// The whole run from a rain record against pandas doing only part of it:
// chicago-storm-fit --records on the Görlitz record (3,155,904 rows of 5
// minutes, .csv.xz) read, sampled both ways at the 11 default durations,
// fitted in the three forms and r estimated, no bootstrap; against
// bench/records_yardstick.py, which reads the same file with pandas and
// takes the rolling sums and the annual maxima. Both run held to two CPUs
// (taskset -c 2,3), in turn within each iteration. Counters: the median
// wall and CPU time of each, their ratio, and the program's peak memory a
// row. Skipped without the record or without python3-pandas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "bench/run_support.h"

namespace {

using chicago::bench::RunMeasured;
using chicago::bench::TChildUsage;

constexpr double kRows = 3155904;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void RecordRunAgainstPandas(benchmark::State& state)
{
    if (!std::filesystem::exists(CHICAGO_GOERLITZ_RECORD)) {
        state.SkipWithError("the Görlitz record is not there (CHICAGO_GOERLITZ_RECORD)");
        return;
    }
    if (std::system("/usr/bin/python3 -c 'import pandas' >/dev/null 2>&1") != 0) {
        state.SkipWithError("python3-pandas is not installed: no yardstick");
        return;
    }
    char tmpl[] = "/tmp/bench-records-XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    const std::vector<std::string> program{"taskset", "-c", "2,3", CHICAGO_FIT_PATH, "--records",
                                           CHICAGO_GOERLITZ_RECORD, "--out", "f.toml", "--samples", "s.csv"};
    const std::vector<std::string> yardstick{"taskset", "-c", "2,3", "/usr/bin/python3", CHICAGO_RECORDS_YARDSTICK,
                                             CHICAGO_GOERLITZ_RECORD};
    std::vector<double> wall, cpu, yWall, yCpu, peak;
    for (auto _ : state) {
        const TChildUsage p = RunMeasured(program, folder);
        const TChildUsage y = RunMeasured(yardstick, folder);
        if (p.wall < 0 || y.wall < 0) {
            state.SkipWithError(p.wall < 0 ? "the program failed" : "the yardstick failed");
            break;
        }
        wall.push_back(p.wall);
        cpu.push_back(p.cpu);
        yWall.push_back(y.wall);
        yCpu.push_back(y.cpu);
        peak.push_back(p.peakKiB);
    }
    std::filesystem::remove_all(folder);
    if (wall.empty())
        return;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < wall.size(); ++i)
        ratios.push_back(wall[i] / yWall[i]);
    state.counters["wall_s"] = Median(wall);
    state.counters["cpu_s"] = Median(cpu);
    state.counters["pandas_wall_s"] = Median(yWall);
    state.counters["pandas_cpu_s"] = Median(yCpu);
    state.counters["wall_ratio"] = Median(ratios);
    state.counters["peak_bytes_per_row"] = Median(peak) * 1024 / kRows;
}
BENCHMARK(RecordRunAgainstPandas)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
