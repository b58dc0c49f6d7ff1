// The cost of building a storm, against the floor its arithmetic imposes:
// one extended logarithm and one extended exponential per minute; and the
// cost of the 5-minute block storm with its IDF table, against the series.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "storm/block_storm.h"
#include "storm/idf_table.h"
#include "storm/series.h"

// Every allocation of the program is counted, to show that a build takes
// none but its series and, on a long storm, the bookkeeping of its threads
// (two vectors and one state a thread started).
static std::atomic<long> gAllocations{0};

// Kept out of line: inlined, GCC pairs the free() below with the `new` at
// the call site and warns of a mismatch (-Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        TRainSeries s = BuildChicagoSeries(p);
        allocations += gAllocations.load() - before;
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * (kMinutes + 1));
    state.counters["allocations_per_build"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BuildChicagoSeries)->Unit(benchmark::kMillisecond);

// The same on the calling thread alone.
void BM_BuildChicagoSeriesOneThread(benchmark::State& state)
{
    const TStormParameters p = Params();
    for (auto _ : state) {
        TRainSeries s = BuildChicagoSeries(p, 1);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * (kMinutes + 1));
}
BENCHMARK(BM_BuildChicagoSeriesOneThread)->Unit(benchmark::kMillisecond);

// The bare loop: expl(n * logl(t + b)) into a series allocated once.
[[gnu::noinline]] void LogExpFloor(std::vector<double>& out, long double b, long double n)
{
    for (int t = 0; t <= kMinutes; ++t)
        out[t] = static_cast<double>(std::exp(n * std::log(static_cast<long double>(t) + b)));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

void BM_LogExpFloor(benchmark::State& state)
{
    const TStormParameters p = Params();
    std::vector<double> out(kMinutes + 1);
    for (auto _ : state)
        LogExpFloor(out, p.b, p.n);
    state.SetItemsProcessed(state.iterations() * (kMinutes + 1));
}
BENCHMARK(BM_LogExpFloor)->Unit(benchmark::kMillisecond);

// Both in turn within each iteration, so that a change in the machine's
// load falls on both alike; the counter is the ratio of their times.
void BM_BuildOverFloorPaired(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const TStormParameters p = Params();
    std::vector<double> out(kMinutes + 1);
    Clock::duration build{}, floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TRainSeries s = BuildChicagoSeries(p);
        benchmark::DoNotOptimize(s.data());
        const auto t1 = Clock::now();
        LogExpFloor(out, p.b, p.n);
        const auto t2 = Clock::now();
        build += t1 - t0;
        floor += t2 - t1;
    }
    state.counters["build_over_floor"] =
        benchmark::Counter(std::chrono::duration<double>(build).count() / std::chrono::duration<double>(floor).count());
}
BENCHMARK(BM_BuildOverFloorPaired)->Unit(benchmark::kMillisecond)->Iterations(20);

constexpr int kStep = 5;

// The 5-minute block storm and its IDF table, as a run with both does them.
[[gnu::noinline]] std::size_t BlocksAndTable(const TStormParameters& p)
{
    const TBlockSeries blocks = BuildBlockStorm(p, kStep);
    const std::vector<TIdfRow> rows = BuildIdfTable(p, blocks, kStep, 1);
    benchmark::DoNotOptimize(blocks.data());
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

void BM_BlockStormAndIdfTable(benchmark::State& state)
{
    const TStormParameters p = Params();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = BlocksAndTable(p);
    state.SetItemsProcessed(state.iterations() * (kMinutes / kStep));
    state.counters["idf_rows"] = benchmark::Counter(static_cast<double>(rows));
}
BENCHMARK(BM_BlockStormAndIdfTable)->Unit(benchmark::kMillisecond);

// The block storm and table against the point series of the same storm,
// in turn within each iteration; the counter is the ratio of their times.
void BM_BlocksAndTableOverSeriesPaired(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const TStormParameters p = Params();
    Clock::duration blocks{}, series{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TRainSeries s = BuildChicagoSeries(p);
        benchmark::DoNotOptimize(s.data());
        const auto t1 = Clock::now();
        BlocksAndTable(p);
        const auto t2 = Clock::now();
        series += t1 - t0;
        blocks += t2 - t1;
    }
    state.counters["blocks_table_over_series"] = benchmark::Counter(
        std::chrono::duration<double>(blocks).count() / std::chrono::duration<double>(series).count());
}
BENCHMARK(BM_BlocksAndTableOverSeriesPaired)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
