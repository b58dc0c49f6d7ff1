// The Chicago hyetograph: the rain intensity of every minute of the storm.
//
// Keifer and Chu's method (C. J. Keifer and H. H. Chu, "Synthetic storm
// pattern for drainage design", Journal of the Hydraulics Division, ASCE,
// 1957): the storm whose every window of d minutes around the peak holds
// the depth the intensity formula gives for duration d. From the average
// intensity of the formula
//
//     i_avg(d) = a / (d + b)^n          mm/min
//
// the instantaneous intensity t minutes from the peak, on a side that takes
// the share s of every window, is
//
//     i(t) = a * ((1 - n) * t/s + b) / (t/s + b)^(1 + n)
//
// where:
//   a   mm/min * min^n   IntensityCoefficient, A*(1 + c*lg P)/167
//   b   min              the formula's time constant
//   n   -                the formula's exponent
//   r   -                peak ratio: the share of the storm before the peak
//   s   -                r before the peak, 1 - r after it
//   t   min              whole minutes between a minute and the peak
//   T   min              the duration; the peak falls at minute round(r*T)
//
// The value is computed step by step, not by the closed form above: the
// order of the steps fixes both the last bit of every value and which fault
// a formula reports first (see ChicagoIntensity).
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "numeric/extended.h"
#include "platform/mapped_memory.h"
#include "storm/parameters.h"
#include "storm/power.h"

namespace chicago {

// The most bytes a series (or a block storm) may take: a size that fits a
// signed 32-bit count. A longer storm is a range-check error.
inline constexpr std::int64_t kLargestSeriesBytes = 2147483647;

namespace detail {

// Series of at least this many bytes take their memory from MapLargeBlock
// (platform/mapped_memory.h); smaller ones the usual operator new.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{8} << 20;

}  // namespace detail

// An allocator that leaves the elements of a vector sized without a value
// uninitialised: a long storm's series is written by the threads that
// compute it, each into its own minutes, and zeroing it first would take a
// third of the time of the whole run on one thread (a page fault every 512
// minutes). Elements given a value are constructed with it as usual. A
// large series lies in huge pages where the system gives them.
template <typename T>
struct TUninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template <typename U>
    TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) >= detail::kLargeBlockBytes)
            return static_cast<T*>(MapLargeBlock(n * sizeof(T)));
        return std::allocator<T>::allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= detail::kLargeBlockBytes)
            UnmapLargeBlock(p, n * sizeof(T));
        else
            std::allocator<T>::deallocate(p, n);
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Element k is the intensity in mm/min of minute k, k = 0..DurationMinutes.
using TRainSeries = std::vector<double, TUninitialisedAllocator<double>>;

namespace detail {

inline double ChicagoIntensity(Extended t, Extended s, Extended a, Extended b, Extended n,
                               const TExtendedPower& power)
{
    using namespace ext;
    const Extended base = Add(Div(t, s), b);
    const Extended p = power(base);
    const Extended q = Div(Mul(t, n), Add(Mul(s, b), t));
    const Extended v = Div(Mul(Sub(1, q), a), p);
    return StoreDouble(v);
}

}  // namespace detail

// The intensity t minutes from the peak on a side of ratio s, with
// a = IntensityCoefficient, every step in extended precision:
//   base = t/s + b;  p = base^n;  q = (t*n) / (s*b + t);  v = ((1 - q)*a) / p
// rounded to a double. Algebraically a*((1 - n)*t/s + b) / (t/s + b)^(1 + n),
// but rearranged: the power of the plain base (not base^(1 + n)) is taken
// first, so that where both the power and q would fault (b = 0, or a base
// of zero with n < 0) the power's fault is the one reported; and the last
// bit of every value, which the four-decimal text can show, is fixed by
// these steps on every platform.
inline double ChicagoIntensity(Extended t, Extended s, const TStormParameters& params)
{
    return detail::ChicagoIntensity(t, s, params.IntensityCoefficient, params.b, params.n,
                                    TExtendedPower(params.n));
}

// The series of DurationMinutes + 1 intensities. With r != 0 the minutes up
// to PeakIndex follow the before-peak curve (s = r) and the later ones the
// after-peak curve (s = 1 - r); with r = 0 the whole storm follows s = 1.
// Raises ERangeError for DurationMinutes < -1 or a series over 2^31 - 1
// bytes, EOutOfMemory when memory runs out, and the first arithmetic fault.
// Long storms are computed on as many threads as the process has CPUs to
// run on (UsableCpuCount), short ones on the calling thread alone.
TRainSeries BuildChicagoSeries(const TStormParameters& params);

// The same on `threads` threads (1 or 0: the calling thread alone), the
// minutes split into consecutive chunks that the threads take in turn. The
// values, and the fault raised, are the same for every count: the fault of
// the earliest minute.
TRainSeries BuildChicagoSeries(const TStormParameters& params, unsigned threads);

}  // namespace chicago
