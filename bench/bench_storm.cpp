// The cost of building a storm, against the floor its arithmetic imposes:
// one extended logarithm and one extended exponential per minute.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "storm/series.h"

namespace {

using namespace chicago;

constexpr int kMinutes = 1000000;

TStormParameters Params()
{
    return ReadStormParameters(TStormTexts{"1000", "10", "1", "0.65", "10", "1000000", "0.4"}, nullptr, ".");
}

void BM_BuildChicagoSeries(benchmark::State& state)
{
    const TStormParameters p = Params();
    for (auto _ : state) {
        TRainSeries s = BuildChicagoSeries(p);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * (kMinutes + 1));
}
BENCHMARK(BM_BuildChicagoSeries)->Unit(benchmark::kMillisecond);

// The bare loop: expl(n * logl(t + b)) into a series allocated once.
void BM_LogExpFloor(benchmark::State& state)
{
    const TStormParameters p = Params();
    std::vector<double> out(kMinutes + 1);
    const long double b = p.b, n = p.n;
    for (auto _ : state) {
        for (int t = 0; t <= kMinutes; ++t)
            out[t] = static_cast<double>(std::exp(n * std::log(static_cast<long double>(t) + b)));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kMinutes + 1));
}
BENCHMARK(BM_LogExpFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
