#include "numeric/extended.h"

#include "platform/errors.h"

namespace chicago {

void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseZeroDivide() { throw EZeroDivide(); }
void RaiseOverflow() { throw EOverflow(); }

namespace ext {

std::int64_t RoundToInt64(Extended x)
{
    // nearbyintl rounds in the current mode, which is never changed from
    // round-to-nearest-even. 2^63 is exact in extended precision.
    constexpr Extended kLimit = 9223372036854775808.0L;  // 2^63
    const Extended r = std::nearbyint(x);
    if (!(r >= -kLimit && r < kLimit))
        RaiseInvalidOp();
    return static_cast<std::int64_t>(r);
}

}  // namespace ext
}  // namespace chicago
