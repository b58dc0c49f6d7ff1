// The second way fitting fails: the input is good but yields no formula
// that makes sense. (The first, input that breaks a rule, is a
// TUsageError, told before anything is written: platform/usage_error.h.)
#pragma once

#include <stdexcept>

namespace chicago::fit {

// A fit that did not converge, or whose parameters leave their sense.
class TFitFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace chicago::fit
