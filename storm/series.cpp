#include "storm/series.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <exception>
#include <new>
#include <vector>

#include "platform/errors.h"
#include "platform/threads.h"

namespace chicago {

namespace {

// Fills count elements from out[0] on, element i lying t0 + i*dt minutes
// from the peak, on a side of ratio s.
//
// The elements go in blocks. The first pass over a block forms the parts
// that need no library call (t/s + b and (1 - q)*a), the second takes the
// powers and the quotients; each value is the one the checked steps give.
// Within a storm's ranges only a few steps can fault, and every fault shows
// in what the passes test: a zero divisor, a logarithm of a base not above
// zero, a power that overflowed or vanished, a value beyond a double. A
// block where any test fails is computed again by the checked steps, which
// raise the first fault in their order.
// Stops early, between blocks, once `stop` says so: the elements left are
// then not computed.
template <bool General, typename Stop>
void FillSide(double* out, std::int64_t count, std::int64_t t0, std::int64_t dt, Extended s,
              const TStormParameters& params, const TExtendedPower& power, const Stop& stop)
{
    const Extended a = params.IntensityCoefficient;
    const Extended b = params.b;
    const Extended n = params.n;
    constexpr std::int64_t kBlock = 128;
    Extended scaled[kBlock];
    Extended value[kBlock];  // the base, then its power

    for (std::int64_t first = 0; first < count; first += kBlock) {
        if (stop())
            return;
        const std::int64_t size = std::min(kBlock, count - first);
        const Extended tFirst = static_cast<Extended>(t0 + first * dt);
        const Extended step = static_cast<Extended>(dt);
        bool fine = s != 0;
        for (std::int64_t i = 0; i < size; ++i) {
            const Extended t = tFirst + static_cast<Extended>(i) * step;
            const Extended den = s * b + t;
            scaled[i] = (1 - (t * n) / den) * a;
            value[i] = t / s + b;
            fine &= den != 0;
            if constexpr (General)
                fine &= value[i] > 0;
        }
        if (fine) {
            for (std::int64_t i = 0; i < size; ++i) {
                if constexpr (General)
                    value[i] = ext::ExpUnchecked(n * std::log(value[i]));
                else
                    value[i] = power.Unchecked(value[i]);
            }
            for (std::int64_t i = 0; i < size; ++i) {
                const Extended p = value[i];
                const double v = static_cast<double>(scaled[i] / p);
                fine &= p != 0 && std::fabs(p) <= LDBL_MAX && std::isfinite(v);
                out[first + i] = v;
            }
        }
        if (!fine) [[unlikely]] {
            for (std::int64_t i = 0; i < size; ++i)
                out[first + i] = detail::ChicagoIntensity(static_cast<Extended>(t0 + (first + i) * dt), s, a, b, n,
                                                          power);
        }
    }
}

template <typename Stop>
void FillSide(double* out, std::int64_t count, std::int64_t t0, std::int64_t dt, Extended s,
              const TStormParameters& params, const TExtendedPower& power, const Stop& stop)
{
    if (power.IsGeneral())
        FillSide<true>(out, count, t0, dt, s, params, power, stop);
    else
        FillSide<false>(out, count, t0, dt, s, params, power, stop);
}

// Computes the minutes [begin, end) of the series in increasing order; each
// value depends on its minute alone, so any split of the minutes gives the
// same values. `after` is 1 - r in extended precision.
template <typename Stop>
void FillMinutes(double* out, std::int64_t begin, std::int64_t end, Extended after, const TStormParameters& params,
                 const TExtendedPower& power, const Stop& stop)
{
    if (params.r == 0) {
        // The whole storm follows the after-peak curve from minute 0.
        FillSide(out + begin, end - begin, begin, 1, after, params, power, stop);
        return;
    }
    // Before the peak t runs down from PeakIndex to 0, after it up from 1.
    const std::int64_t peak = params.PeakIndex;
    const std::int64_t beforeEnd = std::min(end, peak + 1);
    if (begin < beforeEnd)
        FillSide(out + begin, beforeEnd - begin, peak - begin, -1, static_cast<Extended>(params.r), params, power,
                 stop);
    const std::int64_t afterBegin = std::max(begin, peak + 1);
    if (afterBegin < end)
        FillSide(out + afterBegin, end - afterBegin, afterBegin - peak, 1, after, params, power, stop);
}

// Below this many minutes a storm is computed on the calling thread alone:
// starting threads would cost more than they save.
constexpr std::int64_t kMinutesForThreads = 65536;
// Chunks a thread, on average: enough that the threads end together.
constexpr unsigned kChunksPerThread = 8;

unsigned ThreadsFor(std::int64_t minutes)
{
    if (minutes < kMinutesForThreads)
        return 1;
    return UsableCpuCount();
}

TRainSeries AllocateSeries(std::int32_t durationMinutes)
{
    const std::int64_t count = static_cast<std::int64_t>(durationMinutes) + 1;
    if (count < 0)
        throw ERangeError();
    if (count * static_cast<std::int64_t>(sizeof(double)) > kLargestSeriesBytes)
        throw ERangeError();
    try {
        // Uninitialised: every minute is written by the thread that computes it.
        return TRainSeries(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

}  // namespace

TRainSeries BuildChicagoSeries(const TStormParameters& params)
{
    return BuildChicagoSeries(params, ThreadsFor(static_cast<std::int64_t>(params.DurationMinutes) + 1));
}

TRainSeries BuildChicagoSeries(const TStormParameters& params, unsigned threads)
{
    TRainSeries series = AllocateSeries(params.DurationMinutes);
    const std::int64_t count = static_cast<std::int64_t>(series.size());
    double* out = series.data();
    // A negative T can round its peak to 0 while the series is empty:
    // nothing is computed then.
    if (count == 0)
        return series;

    const TExtendedPower power(params.n);
    // r lies in [0, 1]: 1 - r cannot fault.
    const Extended after = ext::Sub(1, static_cast<Extended>(params.r));
    threads = static_cast<unsigned>(std::clamp<std::int64_t>(threads, 1, count));
    if (threads == 1) {
        FillMinutes(out, 0, count, after, params, power, [] { return false; });
        return series;
    }

    // The minutes in consecutive chunks, several a thread, which the threads
    // take in increasing order as they come free: a thread that the system
    // runs less (a busy machine) takes fewer. A chunk ends at its first
    // fault. The fault that counts is the one of the earliest minute, so
    // that of the lowest chunk: a chunk stops as soon as an earlier one has
    // faulted, since its own fault could not win.
    const std::int64_t chunks = std::min<std::int64_t>(count, std::int64_t{kChunksPerThread} * threads);
    std::vector<std::exception_ptr> faults;
    try {
        faults.resize(static_cast<std::size_t>(chunks));
    } catch (const std::bad_alloc&) {
        FillMinutes(out, 0, count, after, params, power, [] { return false; });
        return series;
    }
    std::atomic<std::int64_t> firstFault{chunks};
    std::atomic<std::int64_t> nextChunk{0};
    const auto run = [&](unsigned) {
        for (std::int64_t chunk; (chunk = nextChunk.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            const std::int64_t begin = count * chunk / chunks;
            const std::int64_t end = count * (chunk + 1) / chunks;
            const auto stop = [&] { return firstFault.load(std::memory_order_relaxed) < chunk; };
            try {
                FillMinutes(out, begin, end, after, params, power, stop);
            } catch (...) {
                faults[static_cast<std::size_t>(chunk)] = std::current_exception();
                std::int64_t seen = firstFault.load(std::memory_order_relaxed);
                while (chunk < seen && !firstFault.compare_exchange_weak(seen, chunk, std::memory_order_relaxed)) {
                }
            }
        }
    };
    // The workers take over this thread's floating-point environment
    // (TWorkerThreads); where fewer threads start, the others take more
    // chunks.
    RunOnThreads(threads, run);
    for (const std::exception_ptr& fault : faults)
        if (fault)
            std::rethrow_exception(fault);
    return series;
}

}  // namespace chicago
