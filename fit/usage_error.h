// The two ways fitting fails: the input breaks a rule (a usage error, told
// before anything is written), or the input is good but yields no formula
// that makes sense.
#pragma once

#include <stdexcept>
#include <string>

namespace chicago::fit {

// The table, series or options break a rule; the message names the file,
// row and column, or the option.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fit that did not converge, or whose parameters leave their sense.
class TFitFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace chicago::fit
