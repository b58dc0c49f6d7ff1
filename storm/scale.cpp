#include "storm/scale.h"

#include <charconv>
#include <cmath>

#include "numeric/extended.h"

namespace chicago {

std::string ScaleProblem(double F)
{
    if (std::isfinite(F) && F > 0)
        return {};
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, F);
    return "the scale factor must be a finite number above 0, not " + std::string(text, result.ptr);
}

void ScaleValues(std::span<double> values, double F)
{
    for (double& v : values)
        v = ext::StoreDouble(ext::Mul(v, F));
}

}  // namespace chicago
