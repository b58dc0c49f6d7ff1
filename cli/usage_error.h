// A mistake in the command line's arguments.
#pragma once

#include "platform/errors.h"

namespace chicago {

// A mistake in the arguments, found once the options are read against the
// parameters or the files (a step that does not divide T, a scale that is
// no number, a missing folder): exit status 2, nothing written.
class TUsageError : public EException {
public:
    using EException::EException;
};

}  // namespace chicago
