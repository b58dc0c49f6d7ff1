// The fitting of a table of 11 durations x 8 return periods in all three
// forms:
//  - in this process (FitAll and the precision check), and
//  - chicago-storm-fit as a whole run (read, fit, check, write the formula
//    file), paired in turn within every iteration with a yardstick: a
//    Python script that fits two of the forms with scipy's curve_fit
//    (bench/fit_yardstick.py; skipped without python3-scipy). The counter
//    "ratio" is the program's CPU time over the yardstick's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_support.h"
#include "fit/fitting.h"
#include "fit/precision.h"
#include "fit/table.h"

namespace {

// The table of Suzhou 2025's formula, 3 decimals, as CSV.
std::string SuzhouCsv()
{
    const double durations[] = {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
    const double periods[] = {2, 3, 5, 10, 20, 30, 50, 100};
    std::string csv = "duration_min";
    for (const double P : periods)
        csv += ",P" + chicago::fit::ShortNumber(P);
    csv += "\n";
    for (const double t : durations) {
        csv += chicago::fit::ShortNumber(t);
        for (const double P : periods) {
            char cell[32];
            std::snprintf(cell, sizeof cell, ",%.3f", 17.969 * (1 + 1.24 * std::log10(P)) / std::pow(t + 18.415, 0.785));
            csv += cell;
        }
        csv += "\n";
    }
    return csv;
}

void FitAllThreeForms(benchmark::State& state)
{
    const chicago::fit::TTable table =
        chicago::fit::ParseTable(SuzhouCsv(), chicago::TFormulaUnit::MillimetresPerMinute, "suzhou.csv");
    for (auto _ : state) {
        const chicago::fit::TFittedForms forms = chicago::fit::FitAll(table, {});
        benchmark::DoNotOptimize(chicago::fit::Precision(table, forms));
    }
}
BENCHMARK(FitAllThreeForms)->Unit(benchmark::kMillisecond);

// The CPU time of a run of args in folder, negative where it failed.
double ChildCpuSeconds(const std::vector<std::string>& args, const std::string& folder)
{
    const chicago::bench::TChildUsage run = chicago::bench::RunMeasured(args, folder);
    return run.wall < 0 ? -1 : run.cpu;
}

void ProgramAgainstScipy(benchmark::State& state)
{
    if (std::system("/usr/bin/python3 -c 'import scipy.optimize' >/dev/null 2>&1") != 0) {
        state.SkipWithError("python3-scipy is not installed: no yardstick");
        return;
    }
    char tmpl[] = "/tmp/bench-fit-XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    std::ofstream(folder + "/suzhou.csv") << SuzhouCsv();
    const std::vector<std::string> program{CHICAGO_FIT_PATH, "suzhou.csv", "--unit", "mm/min", "--out", "f.toml",
                                         "--city",         "苏州市",     "--authority", "苏州市气象局"};
    const std::vector<std::string> yardstick{"/usr/bin/python3", CHICAGO_FIT_YARDSTICK, "suzhou.csv"};
    double cpu = 0, yardstickCpu = 0;
    for (auto _ : state) {
        const double p = ChildCpuSeconds(program, folder);
        const double y = ChildCpuSeconds(yardstick, folder);
        if (p < 0 || y < 0) {
            state.SkipWithError(p < 0 ? "the program failed" : "the yardstick failed");
            break;
        }
        cpu += p;
        yardstickCpu += y;
    }
    std::filesystem::remove_all(folder);
    if (state.iterations() == 0 || yardstickCpu <= 0)
        return;
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["yardstick_cpu_ms"] = yardstickCpu / n * 1e3;
    state.counters["ratio"] = cpu / yardstickCpu;
}
BENCHMARK(ProgramAgainstScipy)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
