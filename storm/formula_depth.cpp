#include "storm/formula_depth.h"

namespace chicago {

double FormulaDepth(const TStormParameters& params, double t)
{
    return ext::StoreDouble(TFormulaDepth(params)(t));
}

}  // namespace chicago
