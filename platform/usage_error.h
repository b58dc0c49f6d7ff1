// A mistake in a command line's arguments, for both programs' front ends.
#pragma once

#include "platform/errors.h"

namespace chicago {

// A mistake in the arguments: an option the table does not know, a value
// that breaks its option's rule, options that do not go together, or what
// they name (a step that does not divide T, a missing folder, a table's
// bad cell). Exit status 2, nothing written.
class TUsageError : public EException {
public:
    using EException::EException;
};

}  // namespace chicago
